/*
 * Converts a date to whole milliseconds since the epoch, which the static constructor sets up, by
 * subtracting in UTC and rounding with a range check.
 */
#include "Scripts/EngineAPI/Core/EpochTime.h"

#include "Platform/Calvex/Exception.h"

#include <cmath>

namespace OrvelEngine
{
using calvex::MA::Public;
using calvex::MA::Static;

void EpochTime::Reflect(calvex::ClassBuilder<EpochTime>& r)
{
    r.StaticCtor(&EpochTime::StaticInit);
    r.Method("ToMilliseconds", &EpochTime::ToMilliseconds, Public | Static);
}

void EpochTime::StaticInit()
{
    s_Epoch = calvex::DateTime::Make(1970, 1, 1, 0, 0, 0, calvex::DateTimeKind::Utc);
}

int64_t EpochTime::RoundMilliseconds(double milliseconds)
{
    // 2^63 as a double: anything at or past it, or NaN, has no int64 value.
    constexpr double kLimit = 9223372036854775808.0;
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double rounded = std::nearbyint(milliseconds);
    // The test is negated so that NaN, which fails both comparisons, raises as well.
    if (!(rounded >= -kLimit && rounded < kLimit))
        calvex::RaiseOverflow();
    return static_cast<int64_t>(rounded);
}

int64_t EpochTime::ToMilliseconds(calvex::DateTime date)
{
    // Without this the subtraction could use s_Epoch before StaticInit has set it.
    calvex::EnsureInitialized<EpochTime>();
    return RoundMilliseconds((date.ToUniversalTime() - s_Epoch).get_TotalMilliseconds());
}
} // namespace OrvelEngine
