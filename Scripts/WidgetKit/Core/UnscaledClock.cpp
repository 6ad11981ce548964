/*
 * Passes both clock reads straight to the engine's Time on each call, caching nothing, and
 * registers the two static methods under their names.
 */
#include "Scripts/WidgetKit/Core/UnscaledClock.h"

#include "Scripts/EngineAPI/Core/Time.h"

namespace WidgetKit
{
void UnscaledClock::Reflect(calvex::ClassBuilder<UnscaledClock>& r)
{
    r.Method("GetTime", &UnscaledClock::GetTime);
    r.Method("GetDeltaTime", &UnscaledClock::GetDeltaTime);
}

float UnscaledClock::GetTime()
{
    return OrvelEngine::Time::get_unscaledTime();
}

float UnscaledClock::GetDeltaTime()
{
    return OrvelEngine::Time::get_unscaledDeltaTime();
}
} // namespace WidgetKit
