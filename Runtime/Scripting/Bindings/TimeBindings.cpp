/*
 * Gives scripts read access to the engine's clocks. Each body asks the one TimeManager at the
 * moment of the call and keeps nothing itself, so the values follow whichever clock the manager
 * has active. Times are returned as float.
 */
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// The active clock: the fixed clock during a fixed step, the frame clock otherwise.
float GetTime()
{
    // Float keeps 24 significant bits, so the result coarsens as time grows: beyond 131072 seconds
    // neighbouring values lie 1/64 second apart.
    return static_cast<float>(GetTimeManager().GetCurTime());
}

float GetDeltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

int32_t GetFrameCount()
{
    return GetTimeManager().GetFrameCount();
}

float GetTimeSinceLevelLoad()
{
    return static_cast<float>(GetTimeManager().GetTimeSinceLevelLoad());
}

float GetUnscaledTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledTime());
}

float GetUnscaledDeltaTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledDeltaTime());
}

float GetTimeScale()
{
    return GetTimeManager().GetTimeScale();
}

// The bodies of get_deltaTime and get_time, or of their unscaled forms, read together.
float GetDeltaAndTime(bool unscaled, float& time)
{
    // One call replaces two: the delta is returned and the time goes out through the reference.
    // Both come from the same manager and the same branch, so a scaled delta is never paired with
    // an unscaled time.
    const TimeManager& manager = GetTimeManager();
    if (unscaled)
    {
        time = static_cast<float>(manager.GetUnscaledTime());
        return static_cast<float>(manager.GetUnscaledDeltaTime());
    }
    time = static_cast<float>(manager.GetCurTime());
    return manager.GetDeltaTime();
}

float GetRealtimeSinceStartup()
{
    return static_cast<float>(GetTimeManager().GetRealtimeSinceStartup());
}
} // namespace

// The combined reader is registered beside the single getters; a change to what get_time or
// get_deltaTime returns must be repeated in GetDeltaAndTime.
void RegisterTimeBindings()
{
    RegisterBinding("OrvelEngine.Time::get_time", &GetTime);
    RegisterBinding("OrvelEngine.Time::get_deltaTime", &GetDeltaTime);
    RegisterBinding("OrvelEngine.Time::get_frameCount", &GetFrameCount);
    RegisterBinding("OrvelEngine.Time::get_timeSinceLevelLoad", &GetTimeSinceLevelLoad);
    RegisterBinding("OrvelEngine.Time::get_unscaledTime", &GetUnscaledTime);
    RegisterBinding("OrvelEngine.Time::get_unscaledDeltaTime", &GetUnscaledDeltaTime);
    RegisterBinding("OrvelEngine.Time::get_timeScale", &GetTimeScale);
    RegisterBinding("OrvelEngine.Time::get_realtimeSinceStartup", &GetRealtimeSinceStartup);
    RegisterBinding("OrvelEngine.Time::Internal_GetDeltaAndTime", &GetDeltaAndTime);
}
