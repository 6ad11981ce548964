#pragma once

#include "Runtime/Mono/EngineValueTypes.h"

#include <cmath>
#include <cstdint>

namespace WidgetKit
{
// The interpolations the tweens share: clamped forms keep t in 0..1,
// the plain forms let a curve that overshoots carry the value past its ends.
namespace TweenMath
{
inline float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
inline float ClampedLerp(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}
inline float Mix(float a, float b, float t)
{
    return a * (1.0f - t) + b * t;
}
inline OrvelEngine::Vector3 Mix(OrvelEngine::Vector3 a, OrvelEngine::Vector3 b, float t)
{
    return OrvelEngine::Vector3{Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)};
}
// Nearest whole number, halves to even.
inline int32_t Nearest(float value)
{
    return static_cast<int32_t>(std::nearbyint(value));
}
} // namespace TweenMath
} // namespace WidgetKit
