/*
 * Lets scripts read the engine's time, step length and frame count through static methods. Nothing
 * is stored here: each read is a fresh internal call, so the engine alone decides which clock
 * answers, and the value can change between two reads.
 */
#include "Scripts/EngineAPI/Time.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<float()> s_GetTime{"OrvelEngine.Time::get_time()"};
InternalCall<float()> s_GetDeltaTime{"OrvelEngine.Time::get_deltaTime()"};
InternalCall<int32_t()> s_GetFrameCount{"OrvelEngine.Time::get_frameCount()"};
} // namespace

void Time::Reflect(calvex::ClassBuilder<Time>& r)
{
    r.Method("get_time", &Time::get_time, Public | Static);
    r.Method("get_deltaTime", &Time::get_deltaTime, Public | Static);
    r.Method("get_frameCount", &Time::get_frameCount, Public | Static);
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
} // namespace OrvelEngine
