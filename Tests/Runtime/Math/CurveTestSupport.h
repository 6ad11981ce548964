#pragma once

// Keys and curves written in one line, for the curve tests.
#include "Runtime/Math/AnimationCurve.h"

#include <initializer_list>
#include <limits>

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

inline AnimationCurve CurveOf(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}
