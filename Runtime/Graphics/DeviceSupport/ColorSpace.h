#pragma once

#include <cstdint>

// The colour space the project renders in: -1 without player settings, else
// the settings' choice (0 gamma, 1 linear) where the device reads and writes
// sRGB, gamma otherwise. Shader colour values are converted only in linear.
constexpr int32_t kGammaColorSpace = 0;
constexpr int32_t kLinearColorSpace = 1;
int32_t GetActiveColorSpace();

// The sRGB transfer curve and its inverse; 1 maps to exactly 1, values above
// 1 follow a plain power curve so bright colours stay ordered.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
