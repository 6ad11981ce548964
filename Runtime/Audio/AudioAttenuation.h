#pragma once

#include "Runtime/Math/AnimationCurve.h"

#include <cstdint>

// The arithmetic that turns an audio source's settings and its distance to
// the listener into kit values: distance attenuation by rolloff mode, the
// curves over distance / maximum distance, spread and the reverb room level,
// and the conversions of older stored settings. Pure functions over their
// arguments; they allocate nothing but the curves they are asked to build.
namespace AudioAttenuation
{
enum RolloffMode : int32_t
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2,
};

// Attenuation in [0, 1] at distance d for minimum distance m, maximum distance M and the manager's
// rolloff scale k: logarithmic m / d (d stretched to m + k (d - m) past m), linear (M - d) / (M - m),
// custom the curve at d / M; any other mode 1.
float EvaluateRolloff(int32_t mode, float distance, float minDistance, float maxDistance, float rolloffScale,
                      AnimationCurve& customCurve);
// A curve over the distance: at d / M when M > 0 and the curve has other than one key; else its first key
// (0 without keys).
float EvaluateDistanceCurve(AnimationCurve& curve, float distance, float maxDistance);
// Degrees from the spread curve's value: 0 below 0, 360 above 1.
float SpreadDegrees(float curveValue);
// The reverb room level in millibels for a reverb zone mix (up to 1.1): (m - 1) x 10000 above 1,
// log10(m) x 2000 within (0, 1], -10000 at or below 0 and when the source bypasses reverb zones.
int32_t ReverbRoomLevel(float mix, bool bypassReverbZones);
// The custom rolloff curve older settings describe by a rolloff factor and volume limits, spanning [0, 1].
void BuildLegacyRolloffCurve(AnimationCurve& curve, float rolloffFactor, float minVolume, float maxVolume,
                             float volume, float maxDistance);
} // namespace AudioAttenuation
