// Reading four extended game controllers in one frame, key names formatted
// and looked up for every report as the shell does, against the same axis and
// key updates made straight on the input manager with codes known ahead.
#include "Classes/OrvelSensors.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/GameController.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
// Measures ReadGameControllers on four pads beside a loop that calls the InputManager setters
// itself. Both benchmarks share the manager that Input() builds, and the pads reach the reader
// through the list handed to SetGameControllerSource. The direct loop resolves its key codes
// before timing starts, which leaves just the updates in the timed part.
appkit::GameController s_Pads[4];
std::vector<appkit::GameController*> s_PadList;

InputManager& Input()
{
    // The lambda runs on the first call only. Classes are registered before Produce is asked for
    // one by its id, and the manager is in its slot before either benchmark's loop starts.
    static InputManager* input = []
    {
        ExecuteInitializations();
        InitializeObjectRegistry();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        auto* manager = static_cast<InputManager*>(
            Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kInputManagerSlot, manager);
        SetShellEngine(EngineEntryPointsTable());
        for (appkit::GameController& pad : s_Pads)
        {
            pad.extendedGamepad.emplace();
            pad.extendedGamepad->buttonA = {true, 1.0f};
            pad.extendedGamepad->leftThumbstick = {0.5f, -0.5f};
            s_PadList.push_back(&pad);
        }
        appkit::SetGameControllerSource([] { return s_PadList; });
        return manager;
    }();
    return *input;
}

void BM_ReadGameControllersFourPads(benchmark::State& state)
{
    // Called for its setup alone, so that the work is done before timing begins.
    Input();
    for (auto _ : state)
        ReadGameControllers();
}
BENCHMARK(BM_ReadGameControllersFourPads);

// The same 4 x (4 axes + 12 button axes + 13 keys: buttons 0 and 4-15) + 17 aggregated keys.
void BM_DirectInputManagerUpdates(benchmark::State& state)
{
    InputManager& input = Input();
    int perPad[13];
    int aggregated[17];
    for (int b = 0; b < 13; ++b)
    {
        char name[40];
        // Index 0 is button 0, and from there index b is button b + 3: 1 gives 4, 12 gives 15.
        // Index 11 is thus button 14, the one held down in the timed loop.
        std::snprintf(name, sizeof name, "joystick 1 button %d", b == 0 ? 0 : b + 3);
        perPad[b] = KeyNameToCode(name);
    }
    for (int n = 0; n < 17; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "joystick button %d", n);
        aggregated[n] = KeyNameToCode(name);
    }
    for (auto _ : state)
    {
        // One iteration makes 4 x (4 + 12 + 13) + 17 = 133 updates; the four passes reuse the same
        // 13 key codes.
        for (int j = 1; j <= 4; ++j)
        {
            for (int axis = 0; axis < 4; ++axis)
                input.SetJoystickAxisValue(j, axis, 0.5f);
            for (int b = 4; b < 16; ++b)
                input.SetJoystickAxisValue(j, b, b == 14 ? 1.0f : 0.0f);
            for (int code : perPad)
                input.SetKeyState(code, code == perPad[11]);
        }
        for (int code : aggregated)
            input.SetKeyState(code, code == aggregated[14]);
    }
}
BENCHMARK(BM_DirectInputManagerUpdates);
} // namespace
