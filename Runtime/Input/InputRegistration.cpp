/*
 * Hands the class registry one registration function each for the time manager and the input
 * manager. Registering the time manager also installs the clock reader, so delayed calls have a
 * time source once that class is registered.
 */
#include "Runtime/Input/InputRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
DelayedCallClock ReadTimeManagerClock()
{
    DelayedCallClock clock;
    // Without a time manager the clock keeps its initial values. currentTime follows the active
    // clock, so inside a fixed step it equals fixedTime.
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        clock.fixedTime = time->GetFixedTime();
        clock.frameTime = time->GetFrameTime();
        clock.currentTime = time->GetCurTime();
        clock.frameCount = time->GetFrameCount();
    }
    return clock;
}

// Delayed calls fall due by the time manager's clocks.
void RegisterTimeManager()
{
    RegisterClass_TimeManager();
    SetDelayedCallClock(&ReadTimeManagerClock);
}
} // namespace

void RegisterInputSubsystem()
{
    Object::AddClassRegistration(TimeManager::kClassID, &RegisterTimeManager, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(InputManager::kClassID, &RegisterClass_InputManager, nullptr, nullptr,
                                 nullptr);
}
