/*
 * Drives the lifecycle component as the player would and checks what arrives at the analytics
 * session behind it. Touches go in as platform events that a frame then publishes, mouse buttons
 * are set on the input manager, and engine messages are sent to the component's game object. The
 * component passes these on to its listener, here the started session, and the tests read the
 * outcome from the session's state and counters or from the recorded events. The engine-wide
 * managers, hooks and screen are put in place for each test and taken out after it.
 */
#include "Tests/Scripts/Analytics/AnalyticsFixture.h"

#include "Platform/AppKitLinux/View.h"
#include "Platform/Calvex/Boxed.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Platform/iOS/MouseEmulation.h"
#include "Runtime/Platform/iOS/PlayerPlatformHooksIPhone.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/Analytics/AnalyticsLifecycleComponent.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/ValueTexts.h"
#include "Scripts/EngineAPI/Core/GameObject.h"

namespace
{
using calvex::Ref;
using OrvelEngine::Analytics::AnalyticsLifecycleComponent;
using OrvelEngine::Analytics::AnalyticsSession;
using OrvelEngine::Analytics::IAnalyticsLifecycleListener;
namespace Texts = OrvelEngine::Analytics::Texts;
using AnalyticsTest::ClockMs;

// The lifecycle component over a started session, with the touch screen and the input manager the
// player gives it.
class AnalyticsLifecycle : public AnalyticsFixture
{
protected:
    void SetUp() override
    {
        AnalyticsFixture::SetUp();
        // Adding the component needs its assembly among the game's.
        OpenAssemblies({"OrvelEngine.dll", Texts::kAssemblyFileName});
        GetManagerTable().SetManager(kMonoManagerSlot, m_Manager);
        SetScriptComponentSupport(&GetScriptingComponentSupport());
        m_Input = static_cast<InputManager*>(Object::RegisterWithNewInstanceID(
            ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal)));
        GetManagerTable().SetManager(kInputManagerSlot, m_Input);
        // The hooks in force are read before the iPhone ones replace them, because TearDown puts
        // them back for the tests that follow.
        m_PreviousHooks = GetPlayerPlatformHooks();
        InstallPlayerPlatformHooksIPhone();
        CreateScreenManager();
        UpdateScreenFromSurfaceSize(640, 960, 1);
        InitTouchInput();
        ResetTouchMouseEmulation();
        ResetTouches();
        session = StartedSession();
    }
    void TearDown() override
    {
        session = nullptr;
        GetRuntimeSceneManager().ClearDontDestroyOnLoad();
        SetScriptComponentSupport(nullptr);
        GetManagerTable().SetManager(kMonoManagerSlot, nullptr);
        ResetTouches();
        DestroyScreenManager();
        SetPlayerPlatformHooks(m_PreviousHooks);
        // The slot is emptied before the object is destroyed, so the manager table never points at
        // a dead input manager.
        GetManagerTable().SetManager(kInputManagerSlot, nullptr);
        DestroyObjectInstance(m_Input);
        AnalyticsFixture::TearDown();
    }
    Ref<AnalyticsLifecycleComponent> Component(bool mouseInput)
    {
        return AnalyticsLifecycleComponent::Create(Ref<IAnalyticsLifecycleListener>(session), mouseInput);
    }
    // One finger's platform events, then the frame that publishes them.
    void Touch(std::initializer_list<appkit::TouchPhase> phases)
    {
        for (appkit::TouchPhase phase : phases)
        {
            // m_Down is what remains on the screen after the event: a finger that comes down is
            // added before the call, and one that lifts is removed before it.
            if (phase == appkit::TouchPhase::kBegan)
                m_Down.push_back(m_Finger);
            m_Finger->phase = phase;
            m_Finger->timestamp = m_Time += 0.01;
            if (phase == appkit::TouchPhase::kEnded)
                std::erase(m_Down, m_Finger);
            HandleTouchEvent({m_Finger}, m_Down);
        }
        ProcessTouchesForFrame();
    }
    // The first counter as a pause reports it (0 when the running-time event leaves it out).
    int64_t CountedAtPause(const Ref<AnalyticsLifecycleComponent>& component)
    {
        // Clearing first leaves just this pause's running-time event to be found. The two seconds
        // added to the clock matter, because a span of 0 whole seconds sends no such event and
        // there would be no counter to read.
        ClearEvents();
        ClockMs() += 2'000;
        component->OnApplicationPause(true);
        const auto running = EventsOfType(Texts::kTypeRunningTime);
        EXPECT_EQ(running.size(), 1u);
        // Resuming puts the session back to running, so the test can go on and count again.
        component->OnApplicationPause(false);
        return running.empty() || !running[0].contains(Texts::kKeyFirstCounter)
                   ? 0
                   : running[0][Texts::kKeyFirstCounter].get<int64_t>();
    }

    Ref<AnalyticsSession> session;
    InputManager* m_Input = nullptr;

private:
    const PlayerPlatformHooks* m_PreviousHooks = nullptr;
    appkit::View m_View{appkit::Rect{{0.0f, 0.0f}, {320.0f, 480.0f}}};
    appkit::TouchSet m_Down;
    // m_View is declared above, so it already exists when the finger takes its address.
    std::shared_ptr<appkit::Touch> m_Finger = [this]
    {
        auto finger = std::make_shared<appkit::Touch>();
        finger->view = &m_View;
        finger->windowLocation = {100.0f, 200.0f};
        return finger;
    }();
    double m_Time = 1.0;
};

// Update follows each published frame, so a component that counted every frame with a finger on
// the screen would end above 1 here.
TEST_F(AnalyticsLifecycle, OnlyAFingerComingDownCountsAsATap)
{
    using appkit::TouchPhase;
    Ref<AnalyticsLifecycleComponent> component = Component(false);
    component->Update();
    EXPECT_EQ(CountedAtPause(component), 0) << "no touch";

    Touch({TouchPhase::kBegan});
    component->Update();
    for (TouchPhase later : {TouchPhase::kStationary, TouchPhase::kMoved, TouchPhase::kEnded})
    {
        Touch({later});
        component->Update();
    }
    // One more frame without platform events checks that nothing is counted after the lift.
    Touch({});
    component->Update();
    EXPECT_EQ(CountedAtPause(component), 1) << "held, moved and lifted: one tap";
    EXPECT_EQ(session->m_SecondCounter, 0);
}

TEST_F(AnalyticsLifecycle, WithMouseInputAPressOfTheFirstButtonCounts)
{
    Ref<AnalyticsLifecycleComponent> component = Component(true);
    m_Input->SetKeyState(324, true); // the second button
    component->Update();
    EXPECT_EQ(session->m_FirstCounter, 0);
    // The second button is still down from above, yet the count ends at 1: only this press adds to
    // it.
    m_Input->SetKeyState(323, true);
    component->Update();
    EXPECT_EQ(CountedAtPause(component), 1);
}

// The messages go by name through the game object instead of by direct calls, so renaming a
// receiving method or changing the type of its parameter would show up here.
TEST_F(AnalyticsLifecycle, TheEngineMessagesReachTheSession)
{
    Ref<AnalyticsLifecycleComponent> component = Component(false);
    Ref<OrvelEngine::GameObject> object = component->m_Object;
    ASSERT_FALSE(object.IsNull());
    EXPECT_EQ(object->get_name()->ToUtf8(), Texts::kLifecycleObjectName);

    ClearEvents();
    object->SendMessage(Text("OnLevelWasLoaded"), Ref<calvex::MObject>(OrvelEngine::Analytics::BoxInt(2)));
    const auto scenes = EventsOfType(Texts::kTypeNamed);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0][Texts::kKeyParameters][Texts::kKeySceneIndex], 2);

    object->SendMessage(Text("OnApplicationPause"), Ref<calvex::MObject>(calvex::Boxed<bool>::New(true)));
    EXPECT_EQ(session->m_State, AnalyticsSession::kPaused);
    object->SendMessage(Text("OnApplicationPause"), Ref<calvex::MObject>(calvex::Boxed<bool>::New(false)));
    EXPECT_EQ(session->m_State, AnalyticsSession::kRunning);
    object->SendMessage(Text("OnApplicationQuit"), OrvelEngine::SendMessageOptions::RequireReceiver);
    EXPECT_EQ(session->m_State, AnalyticsSession::kStopped);
}

// The component gets a null listener while the fixture's session runs unconnected beside it. The
// calls must get through without one, and the untouched counter and state show that nothing
// reached that session.
TEST_F(AnalyticsLifecycle, WithoutAListenerNothingHappens)
{
    Ref<AnalyticsLifecycleComponent> component =
        AnalyticsLifecycleComponent::Create(Ref<IAnalyticsLifecycleListener>(), false);
    Touch({appkit::TouchPhase::kBegan});
    component->Update();
    component->OnLevelWasLoaded(1);
    component->OnApplicationPause(true);
    component->OnApplicationQuit();
    EXPECT_EQ(session->m_FirstCounter, 0);
    EXPECT_EQ(session->m_State, AnalyticsSession::kRunning);
}
} // namespace
