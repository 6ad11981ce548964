#pragma once

#include "Platform/MetalLinux/Texture.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

// A render surface of the Metal device: the base record, then the surface's
// texture and a second one (the single-sample resolve texture of a
// multisampled colour surface, or the stencil texture of a depth surface
// with stencil). Both are retained by the record.
struct RenderSurfaceMetal : RenderSurfaceBase
{
    mtl::Texture* texture = nullptr;
    mtl::Texture* second = nullptr;
};

// Replaces a retained texture pointer (the new one retained, the old released).
inline void AssignRetained(mtl::Texture*& slot, mtl::Texture* texture)
{
    mtl::Retain(texture);
    mtl::Release(slot);
    slot = texture;
}

inline RenderSurfaceMetal* AsMetalSurface(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}
