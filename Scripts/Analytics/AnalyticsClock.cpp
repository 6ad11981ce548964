/*
 * Gives the time in epoch milliseconds, from an installed source function if there is one and
 * otherwise from the UTC date.
 */
#include "Scripts/Analytics/AnalyticsClock.h"

#include "Platform/Calvex/DateTime.h"
#include "Scripts/EngineAPI/Core/EpochTime.h"

namespace OrvelEngine::Analytics
{
namespace
{
ClockSource s_Source = nullptr;
}

int64_t NowMilliseconds()
{
    if (s_Source != nullptr)
        return s_Source();
    return EpochTime::ToMilliseconds(calvex::DateTime::get_UtcNow());
}

void SetClockSource(ClockSource source)
{
    s_Source = source;
}
} // namespace OrvelEngine::Analytics
