#include "Runtime/Math/LightAttenuation.h"

namespace
{
// The quadratic falloff alone would never reach 0; past kFadeStart it is
// blended linearly to 0 at the end of the range.
constexpr float kFadeStart = 0.64000005f;
constexpr float kFadeLength = -0.35999995f;
} // namespace

float LightAttenuateNormalized(float d)
{
    const float attenuation = 1.0f / (1.0f + 25.0f * d);
    if (d < kFadeStart)
        return attenuation;
    if (d > 1.0f)
        return 0.0f;
    return attenuation * ((d - kFadeStart) / kFadeLength + 1.0f);
}
