#pragma once

#include <cstdint>

namespace OrvelEngine::Analytics
{
// The client's clock: milliseconds since 1970-01-01 00:00 UTC from the class
// library's UTC date, or from the source a test installs (null restores it).
int64_t NowMilliseconds();
using ClockSource = int64_t (*)();
void SetClockSource(ClockSource source);
} // namespace OrvelEngine::Analytics
