#pragma once

#include <algorithm>
#include <cmath>

// The 2D classes' range rule for stored and script-set floats: a finite value is
// kept within [low, high]; NaN or an infinity (NaN would pass a plain clamp, as it
// compares false both ways) takes the field's default.
inline float ClampOrDefault(float value, float low, float high, float fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}
