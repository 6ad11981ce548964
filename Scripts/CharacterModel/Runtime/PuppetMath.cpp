/*
 * Provides angle differences, random numbers and a saturating conversion to int. Both angle
 * operations subtract and pass the result through Normalize, and the random numbers come from one
 * generator made on demand.
 */
#include "Scripts/CharacterModel/Runtime/PuppetMath.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Puppet
{
calvex::Ref<calvex::Random> PuppetMath::s_Random;

void PuppetMath::Reflect(calvex::ClassBuilder<PuppetMath>& r)
{
    r.StaticField("random", &PuppetMath::s_Random, calvex::FA::Private);
    r.Method("AngleBetween", &PuppetMath::AngleBetween);
    r.Method("AngleDifference", &PuppetMath::AngleDifference);
    r.Method("NextRandom", &PuppetMath::NextRandom);
    r.Method("SaturateToInt", &PuppetMath::SaturateToInt);
}

double PuppetMath::Normalize(double angle)
{
    constexpr double kPiDouble = std::numbers::pi;
    // Each round adds or removes one full turn, so angles many turns away take as many rounds. For
    // example, 3 - (-3) = 6 becomes 6 - 2π, about -0.28.
    while (angle < -kPiDouble)
        angle += 2.0 * kPiDouble;
    while (angle > kPiDouble)
        angle -= 2.0 * kPiDouble;
    return angle;
}

double PuppetMath::AngleBetween(const calvex::Ref<Floats>& a, const calvex::Ref<Floats>& b)
{
    if (a.IsNull() || b.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    const double first = std::atan2(static_cast<double>(a->At(1)), static_cast<double>(a->At(0)));
    const double second = std::atan2(static_cast<double>(b->At(1)), static_cast<double>(b->At(0)));
    return Normalize(first - second);
}

double PuppetMath::AngleDifference(double a, double b)
{
    return Normalize(a - b);
}

calvex::Ref<calvex::Random> PuppetMath::NewGenerator()
{
    // Generators made within the same tick get the same seed.
    return calvex::Random::New(calvex::Environment::get_TickCount());
}

double PuppetMath::NextRandom()
{
    if (s_Random.IsNull())
        s_Random = NewGenerator();
    return s_Random->NextDouble();
}

int32_t PuppetMath::SaturateToInt(double value)
{
    // NaN fails both comparisons below and would reach the cast, so it is handled first.
    if (std::isnan(value))
        return 0;
    // Both int limits are exact as doubles, so what passes these tests fits: -2.7 gives -2.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace Puppet
