/*
 * Chooses the shader decode constants for a texture's usage mode, either plain or scaled by an
 * intensity, with the scaled form falling back to the plain one for modes it does not scale.
 */
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"

#include <cmath>

namespace
{
float SRGBToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}
} // namespace

Vector4f ComputeHDRDecodeValues(int32_t usageMode, bool linearColor)
{
    switch (usageMode)
    {
    case 1:
    case 7:
        // 4.5947938 is 2 to the power 2.2, so the intensity variant returns the same scale at
        // intensity 1.
        return {linearColor ? 4.5947938f : 2.0f, 0.01f, 0.0f, 0.0f};
    case 2:
    case 5:
        return {linearColor ? 34.493244f : 5.0f, linearColor ? 2.2f : 1.0f, 0.0f, 0.0f};
    case 4:
        return {2.0f, 0.01f, -1.0f, 0.0f};
    default:
        return {1.0f, 0.01f, 0.0f, 0.0f};
    }
}

Vector4f ComputeHDRDecodeValuesForIntensity(int32_t usageMode, bool linearColor, float intensity)
{
    switch (usageMode)
    {
    case 0:
        return {linearColor ? SRGBToLinear(intensity) : intensity, 0.01f, 0.0f, 0.0f};
    case 1:
    case 7:
        return {linearColor ? SRGBToLinear(2.0f * intensity) : 2.0f * intensity, 0.01f, 0.0f, 0.0f};
    case 2:
    case 5:
        // Only the intensity goes through the curve; the factor is already linear, being 5 to the
        // power 2.2.
        return {linearColor ? SRGBToLinear(intensity) * 34.493244f : 5.0f * intensity,
                linearColor ? 2.2f : 1.0f, 0.0f, 0.0f};
    // Mode 4 and unknown modes ignore the intensity.
    default:
        return ComputeHDRDecodeValues(usageMode, linearColor);
    }
}
