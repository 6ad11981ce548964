#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The model runtime's math: angle conversion constants, two angle operations
// normalised into [-π, π] in double precision, and one pseudo-random generator
// shared by the whole runtime (every caller advances the same sequence). The
// generator is made on first use, seeded from the scripts' millisecond tick
// count, which runs on the engine's clock: a deterministic run draws the same
// numbers every time. Main thread only.
namespace Puppet
{
class PuppetMath : public calvex::MObject
{
    CALVEX_CLASS(PuppetMath, calvex::MObject);

    static constexpr double kDegreesToRadians = 0.017453292519943295;
    static constexpr float kDegreesToRadiansFloat = 0.017453292f;
    static constexpr double kRadiansToDegrees = 57.29577951308232;
    static constexpr float kRadiansToDegreesFloat = 57.29578f;
    static constexpr float kPi = 3.1415927f;

    using Floats = calvex::Array<float>;

    // atan2(a.y, a.x) - atan2(b.y, b.x), each array (x, y); a shorter array
    // raises IndexOutOfRangeException, a null one NullReferenceException.
    static double AngleBetween(const calvex::Ref<Floats>& a, const calvex::Ref<Floats>& b);
    static double AngleDifference(double a, double b);
    // The shared generator's next double in [0, 1).
    static double NextRandom();
    // A generator seeded from the current tick count, as the shared one is.
    static calvex::Ref<calvex::Random> NewGenerator();
    // Truncated toward zero and held to the int range; NaN gives 0. Numbers
    // read from texts may lie outside it, where a plain cast is undefined.
    static int32_t SaturateToInt(double value);

private:
    // Below -π add 2π, then above π subtract 2π; -π and π stay.
    static double Normalize(double angle);

    static calvex::Ref<calvex::Random> s_Random;
};
} // namespace Puppet
