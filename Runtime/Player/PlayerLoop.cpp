#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerLoopTimings.h"
#include "Runtime/Misc/PreloadManager.h"

namespace
{
// The fixed-rate part of the frame: as many fixed steps as the fixed clock
// needs to catch up with the frame clock.
void RunFixedSteps(TimeManager* time)
{
    uint32_t steps = 0;
    while (time != nullptr && time->StepFixedTime())
        ++steps;
    GetPlayerLoopTimings().fixedSteps = steps;
}
} // namespace

void PlayerLoop()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr)
        time->Update();
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
        input->MergeJoystickAxes();
    RunFixedSteps(time);
    GetPreloadManager().UpdatePreloading();
    // The frame's input ends: edges, deltas and unconsumed GUI events are gone.
    if (input != nullptr)
        input->NewFrame();
    GetGUIEventManager().Clear();
}

void PlayerStopPreloading()
{
    StopPreloadManagerThread();
}
