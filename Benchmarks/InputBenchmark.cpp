// The per-frame costs of time and input: querying an axis by name and a key by
// code, as scripts do many times a frame, and the time manager's frame update
// with its fixed steps, as the player loop runs it once a frame.
#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>

namespace
{
double s_VirtualNow = 0.0;

double VirtualNow()
{
    return s_VirtualNow;
}

struct Managers
{
    TimeManager* time;
    InputManager* input;
};

Managers& GetManagers()
{
    static Managers managers = []
    {
        ExecuteInitializations();
        InitializeObjectRegistry();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        Managers m;
        m.time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m.input = static_cast<InputManager*>(
            Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kTimeManagerSlot, m.time);
        GetManagerTable().SetManager(kInputManagerSlot, m.input);
        m.input->SetKeyState(KeyNameToCode("right"), true);
        m.input->SetJoystickAxisValue(1, 1, 0.4f);
        m.input->MergeJoystickAxes();
        return m;
    }();
    return managers;
}

// "Vertical" is the second and the eleventh of the 15 default axes, so the
// query walks the whole list and compares names twice.
void GetAxis(benchmark::State& state)
{
    InputManager& input = *GetManagers().input;
    for (auto _ : state)
        benchmark::DoNotOptimize(input.GetAxis("Vertical"));
}

void GetKey(benchmark::State& state)
{
    InputManager& input = *GetManagers().input;
    int32_t code = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(input.GetKey(code));
        code = code == kKeyCodeCount - 1 ? 0 : code + 1;
    }
}

// One frame at 60 frames a second over a virtual clock: the update and the
// fixed steps that catch up with it (usually one).
void TimeManagerUpdate(benchmark::State& state)
{
    TimeManager& time = *GetManagers().time;
    SetElapsedTimeSource(&VirtualNow);
    time.ResetTime(true);
    int64_t steps = 0;
    for (auto _ : state)
    {
        s_VirtualNow += 1.0 / 60.0;
        time.Update();
        while (time.StepFixedTime())
            ++steps;
    }
    SetElapsedTimeSource(nullptr);
    state.counters["fixed_steps_per_frame"] = double(steps) / double(state.iterations());
}
} // namespace

BENCHMARK(GetAxis);
BENCHMARK(GetKey);
BENCHMARK(TimeManagerUpdate);
