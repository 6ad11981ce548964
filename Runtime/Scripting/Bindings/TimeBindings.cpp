#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// The active clock: the fixed clock during a fixed step, the frame clock otherwise.
float GetTime()
{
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
} // namespace

void RegisterTimeBindings()
{
    RegisterBinding("OrvelEngine.Time::get_time", &GetTime);
    RegisterBinding("OrvelEngine.Time::get_deltaTime", &GetDeltaTime);
    RegisterBinding("OrvelEngine.Time::get_frameCount", &GetFrameCount);
}
