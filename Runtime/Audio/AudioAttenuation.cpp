#include "Runtime/Audio/AudioAttenuation.h"

#include <algorithm>
#include <cmath>

namespace AudioAttenuation
{
float EvaluateRolloff(int32_t mode, float distance, float minDistance, float maxDistance, float rolloffScale,
                      AnimationCurve& customCurve)
{
    float result = 1.0f;
    switch (mode)
    {
    case kRolloffLogarithmic:
        if (rolloffScale != 1.0f && minDistance < distance)
            distance = minDistance + rolloffScale * (distance - minDistance);
        result = minDistance / std::max(distance, 1e-6f);
        break;
    case kRolloffLinear:
        result =
            maxDistance - minDistance <= 0.0f ? 1.0f : (maxDistance - distance) / (maxDistance - minDistance);
        break;
    case kRolloffCustom:
        result = maxDistance <= 0.0f ? 1.0f : customCurve.EvaluateWithWrap(distance / maxDistance);
        break;
    default:
        break;
    }
    // A NaN (an infinite distance over an infinite maximum) is silence, not a NaN gain.
    return std::isnan(result) ? 0.0f : std::clamp(result, 0.0f, 1.0f);
}

float EvaluateDistanceCurve(AnimationCurve& curve, float distance, float maxDistance)
{
    if (maxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.EvaluateWithWrap(distance / maxDistance);
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

float SpreadDegrees(float curveValue)
{
    if (curveValue < 0.0f)
        return 0.0f;
    if (curveValue > 1.0f)
        return 360.0f;
    return curveValue * 360.0f;
}

int32_t ReverbRoomLevel(float mix, bool bypassReverbZones)
{
    if (bypassReverbZones || !(mix > 0.0f))
        return -10000;
    mix = std::min(mix, 1.1f);
    if (mix > 1.0f)
        return static_cast<int32_t>((mix - 1.0f) * 10000.0f);
    return static_cast<int32_t>(std::log10(mix) * 2000.0f);
}

void BuildLegacyRolloffCurve(AnimationCurve& curve, float rolloffFactor, float minVolume, float maxVolume,
                             float volume, float maxDistance)
{
    auto gain = [&](float d)
    {
        float denominator = (d - 1.0f) * rolloffFactor + 1.0f;
        float g = denominator > 0.0f ? volume * (1.0f / denominator) : volume;
        return std::max(std::min(g, maxVolume), minVolume);
    };
    curve.EraseKeys(0, curve.GetKeyCount());
    curve.AddKey(Keyframe(0.0f, gain(0.0f)));
    // A stored maximum that is not a positive finite distance has no span to scale: the curve stays flat.
    if (!(maxDistance > 0.0f) || !std::isfinite(maxDistance))
    {
        curve.InvalidateCache();
        return;
    }
    for (float e = 0.1f; e < maxDistance; e *= 2.0f)
    {
        Keyframe key(e, gain(e));
        key.inSlope = (gain(e) - gain(e - e / 10.0f)) / (e / 10.0f);
        key.outSlope = (gain(e + e / 10.0f) - gain(e)) / (e / 10.0f);
        curve.AddKey(key);
    }
    curve.AddKey(Keyframe(maxDistance, gain(maxDistance)));
    curve.ScaleKeyTimes(1.0f / maxDistance);
}
} // namespace AudioAttenuation
