#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstdint>

// Every render surface the OpenGL ES device hands out is one of these: the
// interface's record followed by the GL objects behind it.
struct RenderSurfaceGLES : RenderSurfaceBase
{
    uint32_t renderbuffer = 0;
    // Row of the format table; 0 none.
    int32_t formatRow = 0;
    uint32_t stencilRenderbuffer = 0;
};

// Surface flags the OpenGL ES device reads.
constexpr uint32_t kSurfaceNotCreated = 0x40;
constexpr uint32_t kSurfaceAutoMipmaps = 0x02 | 0x80;

// The OpenGL ES device's record of a texture in the texture ID map.
struct TextureGLES
{
    uint32_t name = 0;
    int32_t dimension = 2;
    // When the GPU last wrote it, in the memory barriers' counter.
    uint64_t lastWrite = 0;
};

// The GL texture registered for the ID; 0 when none.
uint32_t GLTextureForID(TextureID id);
