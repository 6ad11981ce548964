#pragma once

#include "Tests/Scripts/EngineUI/EngineUIFixture.h"
#include "Tests/Scripts/EngineUI/EventTestScripts.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"
#include "Scripts/EngineUI/EventSystem/StandaloneInputModule.h"

#include <string>
#include <vector>

// The UI fixture on a 320 x 240 screen, with an input manager the modules read, an event system object with a
// standalone module, and probes that log the events they receive (EventLog, cleared at set-up).
class EventSystemFixture : public EngineUIFixture
{
public:
    static constexpr int32_t kScreenWidth = 320;
    static constexpr int32_t kScreenHeight = 240;

protected:
    void SetUp() override;
    void TearDown() override;

    // An object with an EventProbe, under a parent when one is given.
    calvex::Ref<UITest::EventProbe> Probe(const char* name,
                                          const calvex::Ref<OrvelEngine::GameObject>& parent = {});
    // A pointer record of the module, currently over the object.
    calvex::Ref<OrvelEngine::UI::PointerEventRecord>
    Pointer(int32_t id, const calvex::Ref<OrvelEngine::GameObject>& over);
    // One frame of dt seconds (the event system's Update runs), then the input manager's next frame.
    void Frame(double dt = 0.02);
    static std::vector<std::string> TakeEvents();

    InputManager* m_Input = nullptr;
    PlayerPlatformHooks m_Hooks{};
    const PlayerPlatformHooks* m_PreviousHooks = nullptr;
    calvex::Ref<OrvelEngine::GameObject> m_SystemObject;
    calvex::Ref<OrvelEngine::UI::EventSystem> m_System;
    calvex::Ref<OrvelEngine::UI::StandaloneInputModule> m_Module;
};
