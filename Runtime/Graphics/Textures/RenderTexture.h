#pragma once

#include "Runtime/Graphics/Device/TextureID.h"

#include <cstdint>
#include <map>

// The render-texture side the graphics device needs before render textures
// exist as assets: which target is active and the map from a render
// texture's ID to its object. Main thread.
class RenderTexture
{
public:
    // Makes texture the current render target of the current device; null
    // is the back buffer (nothing without a device). No render texture can
    // exist yet, so any other target is refused: false, logged.
    static bool SetActive(RenderTexture* texture, int32_t mipLevel = 0, int32_t cubeFace = -1,
                          uint32_t flags = 0);
    // Null while the back buffer is active.
    static RenderTexture* GetActive();
    // Copies that rectangle of the current render target into texture. With
    // no render texture to copy into (none exists yet) nothing is copied.
    static void GrabPixels(RenderTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);

    RenderTexture() = delete;
};

// Render textures by texture ID, made at device initialisation (a second
// call keeps the first); Get answers null before.
using RenderTextureIdMap = std::map<int32_t, RenderTexture*>;
void CreateRenderTextureIdMap();
RenderTextureIdMap* GetRenderTextureIdMap();

// Makes the back buffer the active target, then releases every render
// texture's device surfaces (none exist yet).
void ReleaseAllRenderTextures();
