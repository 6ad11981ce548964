/*
 * Keeps one static time in seconds and serves two uses of it: calls scheduled against it and
 * stopwatches that measure it in milliseconds. Nothing here moves CurrentTime or fires calls by
 * itself; the time has to be set and RunDueCall called again and again from outside. The pending
 * set is static too, while a stopwatch's start belongs to its instance.
 */
#include "Scripts/Game/Screens/EffectClock.h"

#include <cmath>
#include <limits>

namespace TouchGame
{
namespace
{
// Two's-complement arithmetic: the stopwatch's differences wrap rather than overflow.
int64_t WrappingSubtract(int64_t a, int64_t b)
{
    // Signed overflow is undefined in C++ while unsigned arithmetic wraps, hence the casts.
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
} // namespace

bool ScheduledCall::operator==(const ScheduledCall& other) const
{
    return dueTime == other.dueTime &&
           calvex::Delegate<void()>::FromList(action) == calvex::Delegate<void()>::FromList(other.action);
}

void EffectClock::Reflect(calvex::ClassBuilder<EffectClock>& r)
{
    using namespace calvex::MA;
    r.StaticField("pendingCalls", &EffectClock::pendingCalls, calvex::FA::Private);
    r.StaticField("CurrentTime", &EffectClock::CurrentTime, calvex::FA::Public);
    r.Field("startMilliseconds", &EffectClock::startMilliseconds, calvex::FA::Private);
    r.Method(".ctor", &EffectClock::Ctor);
    r.Method("NowMilliseconds", &EffectClock::NowMilliseconds, Public | Static);
    r.Method("RunDueCall", &EffectClock::RunDueCall, Public | Static);
    r.Method("Start", &EffectClock::Start);
    r.Method("Elapsed", &EffectClock::Elapsed);
    r.Method("Reset", &EffectClock::Reset);
    r.Method("IsReset", &EffectClock::IsReset);
    r.Method("MoveStartBack", &EffectClock::MoveStartBack);
}

calvex::HashSet<ScheduledCall>& EffectClock::Pending()
{
    // Created on first use, so scheduling and running work in either order.
    if (pendingCalls.IsNull())
        pendingCalls = calvex::HashSet<ScheduledCall>::New();
    return *pendingCalls;
}

int64_t EffectClock::NowMilliseconds()
{
    const float milliseconds = CurrentTime * 1000.0f;
    if (std::isnan(milliseconds))
        return 0;
    // 2^63 is exactly representable; anything at or above it saturates.
    constexpr float kLimit = 9223372036854775808.0f;
    if (milliseconds >= kLimit)
        return std::numeric_limits<int64_t>::max();
    if (milliseconds <= -kLimit)
        return std::numeric_limits<int64_t>::min();
    // Only values inside the 64-bit range get here; outside it the cast would be undefined. A time
    // of 1.2345 seconds gives 1234.
    return static_cast<int64_t>(milliseconds);
}

void EffectClock::Schedule(const Action& action, float delay)
{
    Pending().Add(ScheduledCall{CurrentTime + delay, action.List()});
}

void EffectClock::RunDueCall()
{
    calvex::HashSet<ScheduledCall>& pending = Pending();
    for (int32_t i = 0; i < pending.Count(); ++i)
    {
        // Negated so that a NaN due time is skipped as well. A call due at 10.5 still waits at
        // exactly 10.5.
        if (!(CurrentTime > pending.At(i).dueTime))
            continue;
        // Copied out because the action may schedule more calls and so change the set; Remove then
        // finds the record by value, not by its index.
        const ScheduledCall due = pending.At(i);
        if (!due.action.IsNull())
            calvex::Delegate<void()>::FromList(due.action)();
        pending.Remove(due);
        return;
    }
}

int64_t EffectClock::Start()
{
    startMilliseconds = NowMilliseconds();
    return startMilliseconds;
}

int64_t EffectClock::Elapsed() const
{
    // On a stopwatch not started the start is -1, so this gives the clock's milliseconds plus 1.
    return WrappingSubtract(NowMilliseconds(), startMilliseconds);
}

void EffectClock::MoveStartBack(int64_t milliseconds)
{
    // Started at 1000 and moved back by 500, the start is 500; at 1200 the elapsed time is 700
    // instead of 200.
    startMilliseconds = WrappingSubtract(startMilliseconds, milliseconds);
}
} // namespace TouchGame
