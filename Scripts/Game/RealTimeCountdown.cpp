/*
 * Begin stores the start and length, and every query compares them with the clock anew, so nothing
 * has to tick and a second Begin restarts the countdown. Begun at 10 for 5 seconds, it expires
 * past 15.
 */
#include "Scripts/Game/RealTimeCountdown.h"

#include "Scripts/EngineAPI/Core/Time.h"

namespace TouchGame
{
void RealTimeCountdown::Reflect(calvex::ClassBuilder<RealTimeCountdown>& r)
{
    r.Field("startTime", &RealTimeCountdown::startTime, calvex::FA::Private);
    r.Field("duration", &RealTimeCountdown::duration, calvex::FA::Private);
    r.Method("Begin", &RealTimeCountdown::Begin);
    r.Method("IsExpired", &RealTimeCountdown::IsExpired);
}

void RealTimeCountdown::Begin(float seconds)
{
    startTime = OrvelEngine::Time::get_realtimeSinceStartup();
    duration = seconds;
}

bool RealTimeCountdown::IsExpired() const
{
    return OrvelEngine::Time::get_realtimeSinceStartup() > startTime + duration;
}
} // namespace TouchGame
