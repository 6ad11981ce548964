#pragma once

#include "Runtime/Math/Vector4f.h"

#include <cstdint>

// The four values shaders decode an HDR-encoded texture with, for the
// texture's usage mode; linearColor picks the linear-space variant of the
// encodings that have one. Modes without an encoding give (1, 0.01, 0, 0).
Vector4f ComputeHDRDecodeValues(int32_t usageMode, bool linearColor);

// The same scaled by an intensity: in linear space through the sRGB-to-linear
// curve (c^2.2 above 1); formats 0, 1, 7, 2 and 5 carry the intensity.
Vector4f ComputeHDRDecodeValuesForIntensity(int32_t usageMode, bool linearColor, float intensity);
