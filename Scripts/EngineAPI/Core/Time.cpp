/*
 * Lets scripts read the engine's clocks by forwarding each getter to an engine function through a
 * file-local call slot. No time value is kept or computed here, so two reads in a row are two
 * separate engine calls. Reflect publishes the getters under the names scripts look up.
 */
#include "Scripts/EngineAPI/Core/Time.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The string names the engine function by class, method and parameter types, and the template
// argument gives its C++ signature. The two must be changed together, because the compiler cannot
// check one against the other.
InternalCall<float()> s_GetTime{"OrvelEngine.Time::get_time()"};
InternalCall<float()> s_GetDeltaTime{"OrvelEngine.Time::get_deltaTime()"};
InternalCall<int32_t()> s_GetFrameCount{"OrvelEngine.Time::get_frameCount()"};
InternalCall<float()> s_GetTimeSinceLevelLoad{"OrvelEngine.Time::get_timeSinceLevelLoad()"};
InternalCall<float()> s_GetUnscaledTime{"OrvelEngine.Time::get_unscaledTime()"};
InternalCall<float()> s_GetUnscaledDeltaTime{"OrvelEngine.Time::get_unscaledDeltaTime()"};
InternalCall<float()> s_GetTimeScale{"OrvelEngine.Time::get_timeScale()"};
InternalCall<float()> s_GetRealtimeSinceStartup{"OrvelEngine.Time::get_realtimeSinceStartup()"};
InternalCall<float(bool, float&)> s_GetDeltaAndTime{
    "OrvelEngine.Time::Internal_GetDeltaAndTime(System.Boolean,System.Single&)"};
} // namespace

// Publishes the eight getters; Internal_GetDeltaAndTime is not in this table.
void Time::Reflect(calvex::ClassBuilder<Time>& r)
{
    r.Method("get_time", &Time::get_time, Public | Static);
    r.Method("get_deltaTime", &Time::get_deltaTime, Public | Static);
    r.Method("get_frameCount", &Time::get_frameCount, Public | Static);
    r.Method("get_timeSinceLevelLoad", &Time::get_timeSinceLevelLoad, Public | Static);
    r.Method("get_unscaledTime", &Time::get_unscaledTime, Public | Static);
    r.Method("get_unscaledDeltaTime", &Time::get_unscaledDeltaTime, Public | Static);
    r.Method("get_timeScale", &Time::get_timeScale, Public | Static);
    r.Method("get_realtimeSinceStartup", &Time::get_realtimeSinceStartup, Public | Static);
}

float Time::get_time()
{
    return s_GetTime();
}

float Time::get_deltaTime()
{
    return s_GetDeltaTime();
}

int32_t Time::get_frameCount()
{
    return s_GetFrameCount();
}

float Time::get_timeSinceLevelLoad()
{
    return s_GetTimeSinceLevelLoad();
}

float Time::get_unscaledTime()
{
    return s_GetUnscaledTime();
}

float Time::get_unscaledDeltaTime()
{
    return s_GetUnscaledDeltaTime();
}

float Time::get_timeScale()
{
    return s_GetTimeScale();
}

float Time::get_realtimeSinceStartup()
{
    return s_GetRealtimeSinceStartup();
}

// One engine call yields both values, the delta as the result and the time through the reference,
// which is written straight into the caller's variable.
float Time::Internal_GetDeltaAndTime(bool unscaled, float& time)
{
    return s_GetDeltaAndTime(unscaled, time);
}
} // namespace OrvelEngine
