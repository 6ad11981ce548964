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
};
} // namespace OrvelEngine
