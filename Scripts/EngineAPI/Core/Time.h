#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The engine's clocks as scripts read them: during a fixed step the fixed
// clock, otherwise the frame clock.
namespace OrvelEngine
{
class Time : public calvex::MObject
{
    CALVEX_CLASS(Time, calvex::MObject);
    // Seconds since start-up of the active clock.
    static float get_time();
    // Seconds the active clock advanced in this step.
    static float get_deltaTime();
    static int32_t get_frameCount();
    // Seconds of the active clock since the last level load.
    static float get_timeSinceLevelLoad();
    // Real seconds since start-up at the last frame update, and their increase since the one before.
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_timeScale();
    // Real seconds since start-up, read at the call.
    static float get_realtimeSinceStartup();
    // get_deltaTime and get_time, or with unscaled their unscaled forms, in
    // one call: the delta is returned, the time written to time. For a
    // library that reads both for each of many objects every frame.
    static float Internal_GetDeltaAndTime(bool unscaled, float& time);
};
} // namespace OrvelEngine
