/*
 * Computes a round falloff for each texel, writes it into the top mip level and has the smaller
 * levels rebuilt from it.
 */
#include "Tools/OrvelBuild/SoftSpotCookie.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace
{
// Full up to this fraction of the radius, nothing from the outer one on.
constexpr float kInner = 0.3f;
// At 0.9 of the radius the fade ends inside the border, so border texels are 0 and clamped
// sampling beyond the edge stays dark.
constexpr float kOuter = 0.9f;
constexpr int32_t kBilinearFilter = 1;
constexpr int32_t kClampWrap = 1;
constexpr int32_t kNotSRGB = 0;

float SmoothStep(float from, float to, float x)
{
    const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

uint8_t SoftSpotCookieTexel(int32_t x, int32_t y)
{
    // Distances are measured from texel centres in units of the half size: texel 0 lies at
    // -31.5/32, texel 63 at 31.5/32, which keeps the spot symmetric.
    const float half = kSoftSpotCookieSize * 0.5f;
    const float dx = (float(x) + 0.5f - half) / half;
    const float dy = (float(y) + 0.5f - half) / half;
    const float value = 1.0f - SmoothStep(kInner, kOuter, std::sqrt(dx * dx + dy * dy));
    return uint8_t(std::lround(value * 255.0f));
}

bool MakeSoftSpotCookie(Texture2D& texture)
{
    const int32_t size = kSoftSpotCookieSize;
    ImageRef level;
    if (!texture.InitTexture(size, size, kTexFormatAlpha8, Texture2D::kMipMaps | Texture2D::kDontFill) ||
        !texture.GetWritableImageRef(level, 0, 0))
        return false;
    for (int32_t y = 0; y < size; ++y)
    {
        uint8_t* row = level.GetRow(y);
        for (int32_t x = 0; x < size; ++x)
            row[x] = SoftSpotCookieTexel(x, y);
    }
    // Must follow the loop, because the smaller levels are made from the pixels written there.
    texture.RebuildMipMap();
    texture.SetName("Soft");
    texture.SetWrapMode(kClampWrap);
    texture.SetFilterMode(kBilinearFilter);
    texture.SetSRGBNoApply(kNotSRGB);
    return true;
}
