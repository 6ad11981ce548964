#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Conversions of a by-name call's numeric argument to the parameter's type.
// Plain casts are undefined for values the target cannot hold, so these
// saturate: NaN becomes 0, values beyond the range its nearest limit.

// Truncates toward zero.
inline int32_t SaturatingTruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// Finite values beyond the float range become the largest finite float of
// their sign; infinities and NaN carry over.
inline float SaturatingNarrowToFloat(double value)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isfinite(value) && std::fabs(value) > kMax)
        return value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}
