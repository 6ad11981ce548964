#pragma once

#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/HashSet.h"

#include <cstdint>

namespace TouchGame
{
// A call due once the effect clock has passed its time: a value record, equal to another of the same time
// and an equal action (same target and method), so scheduling one twice keeps one.
struct ScheduledCall
{
    float dueTime;
    calvex::Ref<calvex::DelegateList> action;

    bool operator==(const ScheduledCall& other) const;
};

// The show and hide effects' clock: a time in seconds that only its owner advances (the view manager's
// host sets it to the kit's unscaled time each frame), the calls scheduled on it, and, per instance, a
// stopwatch in whole milliseconds of it (-1: not started). Main thread only.
class EffectClock : public calvex::MObject
{
    CALVEX_CLASS(EffectClock, calvex::MObject);

public:
    using Action = calvex::Delegate<void()>;

    static inline float CurrentTime = 0.0f;
    static inline calvex::Ref<calvex::HashSet<ScheduledCall>> pendingCalls;

    int64_t startMilliseconds;

    void Ctor() { startMilliseconds = -1; }

    // The clock times 1000 in single precision, truncated toward zero; beyond the 64-bit range it
    // saturates and NaN gives 0, as every float-to-integer conversion of the kit does.
    static int64_t NowMilliseconds();
    // Due at the current time plus the delay; strictly later times only fire it.
    static void Schedule(const Action& action, float delay);
    // Fires the first due call in the set's order and forgets it; at most one per run. A call that raises
    // stays scheduled and the raise goes on to the caller; a due record without action is dropped.
    static void RunDueCall();

    int64_t Start();
    // The clock's milliseconds minus the start (no check that it started).
    int64_t Elapsed() const;
    void Reset() { startMilliseconds = -1; }
    bool IsReset() const { return startMilliseconds == -1; }
    // Elapsed grows by the milliseconds.
    void MoveStartBack(int64_t milliseconds);

private:
    static calvex::HashSet<ScheduledCall>& Pending();
};
} // namespace TouchGame
