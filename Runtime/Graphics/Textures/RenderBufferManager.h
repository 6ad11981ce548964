#pragma once

#include <cstdint>

class RenderTexture;

// The pool of temporary render textures. A request is answered with a
// released texture of the same description (size, formats, flags,
// read/write mode, anti-aliasing) when one is free, else with a new one
// (hide flags 61, named "TempBuffer <n> <width>x<height>"). Textures are held
// by instance ID, so one destroyed elsewhere is simply no longer handed out.
// Main thread.
namespace RenderBufferManager
{
// depthFormat 0 none, 1 16-bit, 2 24-bit with stencil; colorFormat a
// render-texture format, 7 and 9 the device's default and default HDR
// format; flags bit 1: surfaces are made on first use, not now; readWrite 0
// default, 1 linear, 2 sRGB. A size below 1, a depth format outside 0..2 or a
// texture the device cannot make answers null (logged).
RenderTexture* GetTempBuffer(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat,
                             uint32_t flags, int32_t readWrite, int32_t antiAliasing);
// Gives a temporary back for later requests; null and textures the pool did
// not hand out (or already took back) are ignored.
void ReleaseTempBuffer(RenderTexture* texture);
// Destroys every temporary texture, handed out or free.
void Cleanup();
} // namespace RenderBufferManager
