#pragma once

#include <cstdint>

namespace OrvelEngine::Analytics
{
// The result of every operation of the analytics client; it never raises.
enum class AnalyticsOutcome : int32_t
{
    Done = 0,
    NotRunning = 1,
    Disabled = 2,
    TooManyParameters = 3,
    TooLong = 4,
    RateLimited = 5,
    EmptyOrInvalid = 6,
    PlatformUnsupported = 7,
};
} // namespace OrvelEngine::Analytics
