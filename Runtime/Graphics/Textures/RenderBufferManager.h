#pragma once

#include <cstdint>

class RenderTexture;

// The pool of temporary render textures, by size and format. Render
// textures cannot be made yet: every request answers null, and releasing
// accepts null. Main thread.
namespace RenderBufferManager
{
// depthFormat 0 none, 1 16-bit, 2 24-bit with stencil; colorFormat a
// render-texture format; readWrite 0 default, 1 linear, 2 sRGB.
RenderTexture* GetTempBuffer(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat,
                             uint32_t flags, int32_t readWrite, int32_t antiAliasing);
void ReleaseTempBuffer(RenderTexture* texture);
} // namespace RenderBufferManager
