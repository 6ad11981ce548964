#pragma once

#include <cstdint>

// Which of the model's kMaterialCount materials draws a batch. Bit 0 is
// culling, bit 1 clipping; on top of that a kind: normal blending 0, blend
// mode 1 adds 4, blend mode 2 adds 8, texture settings of mode
// kTextureModeMatrix add 12 and of mode kTextureModeTexture (with its texture
// set) add 16; texture settings win over the blend mode. A plain header.
namespace Puppet
{
inline constexpr int32_t kMaterialCount = 20;
inline constexpr int32_t kTextureModeTexture = 2;
inline constexpr int32_t kTextureModeMatrix = 3;

// textureMode is -1 when the batch has no texture settings.
constexpr int32_t MaterialIndex(bool culling, bool clipped, int32_t blendMode, int32_t textureMode,
                                bool hasModeTexture)
{
    const int32_t base = (culling ? 1 : 0) + (clipped ? 2 : 0);
    if (textureMode == kTextureModeMatrix)
        return base + 12;
    if (textureMode == kTextureModeTexture && hasModeTexture)
        return base + 16;
    if (blendMode == 1)
        return base + 4;
    if (blendMode == 2)
        return base + 8;
    return base;
}
} // namespace Puppet
