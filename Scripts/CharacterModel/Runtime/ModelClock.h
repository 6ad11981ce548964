#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The model runtime's millisecond clock, which motions, the eye blink,
// physics and pose read. A stopwatch over the scripts' clock starts on the
// first request, so a deterministic run measures its virtual time. An
// override replaces the stopwatch's reading while it is not kNoOverride
// (tests and tools drive time through it; whoever sets it restores it).
// Main thread only; the values are class-level.
namespace Puppet
{
class ModelClock : public calvex::MObject
{
    CALVEX_CLASS(ModelClock, calvex::MObject);

    static constexpr int64_t kNoOverride = -1;

    // The override when set, else the stopwatch's elapsed milliseconds.
    static int64_t GetTimeMillis();
    // kNoOverride goes back to the stopwatch.
    static void SetOverride(int64_t millis);
    static int64_t GetOverride() { return s_Override; }

private:
    static calvex::Ref<calvex::Stopwatch> s_Watch;
    static int64_t s_Override;
};
} // namespace Puppet
