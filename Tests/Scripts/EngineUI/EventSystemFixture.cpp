/*
 * Builds the world the event tests run in and takes it down again: a fixed-size screen, an input
 * manager, a hand-driven clock and an object carrying the event system and its standalone module.
 * SetUp installs the platform hooks before anything asks for a screen, and TearDown puts the
 * earlier hooks back last. Time moves when a test calls Frame, which advances the clock, runs the
 * scripts and then steps the input manager. Probes write to the shared event log, which TakeEvents
 * empties.
 */
#include "Tests/Scripts/EngineUI/EventSystemFixture.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Player/ScreenManager.h"

using calvex::Ref;
using OrvelEngine::GameObject;

namespace
{
// At file scope because the time source is a plain function with no fixture to read from; SetUp
// returns it to 0 so that no test inherits the time of the one before.
double s_Now = 0.0;

double Now()
{
    return s_Now;
}

// A screen that accepts requests and changes nothing: after any resolution change it still reports
// 320 x 240.
class EventScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return EventSystemFixture::kScreenWidth; }
    int32_t GetHeight() const override { return EventSystemFixture::kScreenHeight; }
    float GetDPI() const override { return 0.0f; }
    void ApplyCursorLock(bool) override {}
    int32_t GetCursorLockState() const override { return 0; }
    void ApplyCursorVisible(bool) override {}
};
} // namespace

void EventSystemFixture::SetUp()
{
    // Kept for TearDown: m_Hooks is a member of this fixture, so the installed pointer must not
    // outlive it.
    m_PreviousHooks = GetPlayerPlatformHooks();
    m_Hooks.makeScreenManager = []() -> ScreenManager* { return new EventScreen(); };
    SetPlayerPlatformHooks(&m_Hooks);
    EngineUIFixture::SetUp();
    CreateScreenManager();
    m_Input = static_cast<InputManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal)));
    GetManagerTable().SetManager(kInputManagerSlot, m_Input);
    // As a project's settings name them: only settings stored before they existed gain them on load.
    m_Input->GetAxes()
        .push_back(InputAxis("Submit"))
        ->SetButton(KeyNameToCode("return"), KeyNameToCode("space"));
    m_Input->GetAxes().push_back(InputAxis("Cancel"))->SetButton(KeyNameToCode("escape"), 0);
    UITest::EventLog().clear();
    s_Now = 0.0;
    SetElapsedTimeSource(&Now);
    // Restarted after the clock source is in place, so that time is counted from the reading 0 and
    // Frame(0.02) brings the clock to 0.02.
    m_Time->ResetTime(false);
    m_Time->Update();
    m_SystemObject = UIObject("EventSystem");
    m_System = AddUI<OrvelEngine::UI::EventSystem>(m_SystemObject, "EventSystem");
    m_Module = AddUI<OrvelEngine::UI::StandaloneInputModule>(m_SystemObject, "StandaloneInputModule");
}

void EventSystemFixture::TearDown()
{
    // Deactivated first, while the input manager and the screen that the module may use still
    // exist.
    SetActive(m_SystemObject, false);
    m_System = nullptr;
    m_Module = nullptr;
    m_SystemObject = nullptr;
    // The slot is emptied before the manager is destroyed, so the table never holds a dangling
    // pointer.
    GetManagerTable().SetManager(kInputManagerSlot, nullptr);
    DestroyObjectInstance(m_Input);
    EngineUIFixture::TearDown();
    SetElapsedTimeSource(nullptr);
    DestroyScreenManager();
    SetPlayerPlatformHooks(m_PreviousHooks);
}

Ref<UITest::EventProbe> EventSystemFixture::Probe(const char* name, const Ref<GameObject>& parent)
{
    return AddUI<UITest::EventProbe>(UIObject(name, parent), "EventProbe", true);
}

Ref<OrvelEngine::UI::PointerEventRecord> EventSystemFixture::Pointer(int32_t id, const Ref<GameObject>& over)
{
    Ref<OrvelEngine::UI::PointerEventRecord> record;
    m_Module->GetPointerRecord(id, record, true);
    // Sets the hit object alone; the other values of the current raycast stay as the module's
    // record has them.
    record->pointerCurrentRaycast.m_HitObject = over;
    return record;
}

void EventSystemFixture::Frame(double dt)
{
    // The clock has to move before the time manager's Update, or the scripts would run with the
    // previous frame's time.
    s_Now += dt;
    m_Time->Update();
    m_Input->MergeJoystickAxes();
    RunFrame(dt);
    // Comes last, so the scripts in RunFrame read the input as the test set it before the call.
    m_Input->NewFrame();
}

std::vector<std::string> EventSystemFixture::TakeEvents()
{
    // The swap leaves the log empty, so each call returns just the events since the previous one.
    std::vector<std::string> events;
    events.swap(UITest::EventLog());
    return events;
}
