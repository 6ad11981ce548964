/*
 * Drives the scripts' static Input calls against a real InputManager and checks what they return
 * or raise. Each test gets its own manager, which sits in the manager table because the static
 * calls take no manager argument; tests change state on the manager directly and read it back
 * through Input. The second fixture adds the iOS touch path: Send hands platform touches to
 * HandleTouchEvent, and Phases processes one frame and reads the published touches as a script
 * would. Touch and acceleration state lives outside the manager, so it is reset separately from
 * it.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/AppKitLinux/View.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Platform/iOS/MouseEmulation.h"
#include "Runtime/Platform/iOS/PlayerPlatformHooksIPhone.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Input/TouchScreenKeyboard.h"
#include "Scripts/EngineAPI/Platform/Application.h"

#include <string>

namespace
{
using OrvelEngine::Input;

// The scripts' input class over an input manager in its slot.
class InputBindings : public ScriptFixture
{
protected:
    // The base fixture has to be up before the manager is produced, and the slot has to be filled
    // before the first Input call. Touches are not part of the manager, so a fresh manager alone
    // would not clear those of an earlier test.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Input = static_cast<InputManager*>(Object::RegisterWithNewInstanceID(
            ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal)));
        GetManagerTable().SetManager(kInputManagerSlot, m_Input);
        ResetTouches();
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is destroyed, so the table never points at a dead
        // object.
        GetManagerTable().SetManager(kInputManagerSlot, nullptr);
        DestroyObjectInstance(m_Input);
        ScriptFixture::TearDown();
    }
    static calvex::Ref<calvex::String> Text(const char* text)
    {
        return calvex::NewString(std::string_view(text));
    }

    InputManager* m_Input = nullptr;
};

TEST_F(InputBindings, KeyCodesOutsideTheTableRaiseAndZeroReadsFalse)
{
    struct Case
    {
        int32_t code;
        const char* raised;
    };
    // Valid codes run from 0 to 569, so 569 and 570 pin the upper edge. The two negative codes
    // check that the range test also has a lower bound: an upper bound alone on a signed code
    // would let them through as table indices.
    const Case cases[] = {
        {0, "<nothing raised>"},
        {1, "<nothing raised>"},
        {569, "<nothing raised>"},
        {570, "System.ArgumentException: Invalid KeyCode enum."},
        {-1, "System.ArgumentException: Invalid KeyCode enum."},
        {INT32_MIN, "System.ArgumentException: Invalid KeyCode enum."},
    };
    for (const Case& c : cases)
    {
        // When the call raises, control leaves before EXPECT_FALSE sees a value, so the inner
        // check counts just for the valid codes.
        EXPECT_EQ(Raised([&] { EXPECT_FALSE(Input::GetKey(c.code)); }), c.raised) << c.code;
        EXPECT_EQ(Raised([&] { Input::GetKeyDown(c.code); }), c.raised) << c.code;
        EXPECT_EQ(Raised([&] { Input::GetKeyUp(c.code); }), c.raised) << c.code;
    }
    // Pressed only after the loop, because the loop expects 569 to read as not held.
    m_Input->SetKeyState(569, true);
    EXPECT_TRUE(Input::GetKey(569)) << "the last code is a key";
}

TEST_F(InputBindings, MouseButtonsAreKeyCodesFrom323AndOthersRaise)
{
    struct Case
    {
        int32_t button;
        int32_t keyCode; // 0: raises
    };
    // The key code is 323 plus the button: 6 gives 329, the last one accepted, and 7 is the first
    // index refused.
    const Case cases[] = {{0, 323}, {1, 324}, {6, 329}, {7, 0}, {-1, 0}};
    for (const Case& c : cases)
    {
        if (c.keyCode == 0)
        {
            const std::string invalid = "System.ArgumentException: Invalid mouse button index.";
            EXPECT_EQ(Raised([&] { Input::GetMouseButton(c.button); }), invalid) << c.button;
            EXPECT_EQ(Raised([&] { Input::GetMouseButtonDown(c.button); }), invalid) << c.button;
            EXPECT_EQ(Raised([&] { Input::GetMouseButtonUp(c.button); }), invalid) << c.button;
            continue;
        }
        m_Input->SetKeyState(c.keyCode, true);
        EXPECT_TRUE(Input::GetMouseButton(c.button)) << c.button;
        EXPECT_TRUE(Input::GetMouseButtonDown(c.button)) << c.button;
        EXPECT_FALSE(Input::GetMouseButtonUp(c.button)) << c.button;
        // Button 0 is compared with button 1, and the others with button 0. This needs button 0 to
        // be up again by the time the later cases run.
        EXPECT_FALSE(Input::GetMouseButton(c.button == 0 ? 1 : 0)) << "only that button, " << c.button;
        // Releasing is not enough on its own. A key pressed and released in one frame still reads
        // as held until NewFrame, so without that call button 0 would still read as held in the
        // case for button 1.
        m_Input->SetKeyState(c.keyCode, false);
        m_Input->NewFrame();
    }
}

TEST_F(InputBindings, AKeyPressedAndReleasedWithinAFrameReadsDownUpAndHeldThatFrame)
{
    const int32_t space = 32;
    // Both changes arrive with no NewFrame between them, as with a tap shorter than a frame.
    // GetKey must still report it, or a script that only polls GetKey would miss the tap.
    m_Input->SetKeyState(space, true);
    m_Input->SetKeyState(space, false);
    EXPECT_TRUE(Input::GetKeyDown(space));
    EXPECT_TRUE(Input::GetKeyUp(space));
    EXPECT_TRUE(Input::GetKey(space));
    m_Input->NewFrame();
    EXPECT_FALSE(Input::GetKeyDown(space));
    EXPECT_FALSE(Input::GetKeyUp(space));
    EXPECT_FALSE(Input::GetKey(space));
}

TEST_F(InputBindings, AxesOfOneNameGiveTheLargestMagnitudeAndAnUnknownOneZero)
{
    // Two axes share one name, one reading the horizontal mouse delta and one the vertical. With
    // 0.5 and -0.7 the result is -0.7: the larger magnitude wins and keeps its sign. Taking the
    // plain maximum or the first match would give 0.5, and adding them would give -0.2.
    for (int32_t axis : {0, 1})
    {
        InputAxis& tilt = *m_Input->GetAxes().push_back(InputAxis("Tilt"));
        tilt.type = InputAxis::kMouseMovement;
        tilt.axis = axis;
        // A sensitivity of 1 and no dead zone let the delta through unchanged, so the expected
        // value is the raw one.
        tilt.sensitivity = 1.0f;
        tilt.dead = 0.0f;
    }
    m_Input->SetMouseDelta(Vector2f(0.5f, -0.7f));
    m_Input->MergeJoystickAxes();
    EXPECT_FLOAT_EQ(Input::GetAxis(Text("Tilt")), -0.7f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw(Text("Tilt")), -0.7f);
    EXPECT_EQ(Input::GetAxis(Text("No Such Axis")), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw(Text("No Such Axis")), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown(Text("Fire1")));
    m_Input->SetKeyState(323, true);
    EXPECT_TRUE(Input::GetButtonDown(Text("Fire1"))) << "the default button axis reads mouse button 0";
}

TEST_F(InputBindings, PointerTextAndPlatformValuesReadTheManagerAndThePlatform)
{
    m_Input->SetMousePosition(Vector2f(12.0f, 34.0f));
    m_Input->SetScrollDelta(Vector2f(0.0f, -3.0f));
    // The accented letter takes two bytes in UTF-8, so this also checks the conversion into a
    // script string and back.
    m_Input->AppendInputString("hé");
    const OrvelEngine::Vector3 mouse = Input::get_mousePosition();
    EXPECT_EQ(mouse.x, 12.0f);
    EXPECT_EQ(mouse.y, 34.0f);
    // The pointer has two coordinates; the third one of the script's vector is filled with 0.
    EXPECT_EQ(mouse.z, 0.0f);
    EXPECT_EQ(Input::get_mouseScrollDelta().y, -3.0f);
    EXPECT_EQ(Input::get_inputString()->ToUtf8(), "hé");
    EXPECT_FALSE(Input::get_mousePresent());
    EXPECT_TRUE(Input::get_touchSupported());

    Input::set_imeCompositionMode(2);
    Input::set_compositionCursorPos(OrvelEngine::Vector2{5.0f, 6.0f});
    m_Input->SetCompositionString("かな");
    EXPECT_EQ(m_Input->GetCompositionMode(), 2);
    EXPECT_EQ(m_Input->GetCompositionCursorPosition(), Vector2f(5.0f, 6.0f));
    EXPECT_EQ(Input::get_compositionString()->ToUtf8(), "かな");

    // The acceleration queue is global, so it is emptied before the test and again after it.
    ClearAccelerationEvents();
    QueueAccelerationEvent(0.25f, -1.0f, 0.5f, 1.0);
    ProcessTouchesForFrame();
    const OrvelEngine::Vector3 acceleration = Input::get_acceleration();
    EXPECT_EQ(acceleration.x, 0.25f);
    EXPECT_EQ(acceleration.y, -1.0f);
    EXPECT_EQ(acceleration.z, 0.5f);
    ClearAccelerationEvents();
}

TEST_F(InputBindings, WithoutTouchesTheListIsEmptyAndIndexZeroIsOutOfBounds)
{
    ASSERT_EQ(Input::get_touchCount(), 0);
    const auto touches = Input::get_touches();
    // With no touches scripts get an empty array, not null, so they can loop over it without a
    // check.
    ASSERT_FALSE(touches.IsNull());
    EXPECT_EQ(touches->GetLength(), 0);
    EXPECT_EQ(Raised([] { Input::GetTouch(0); }), "System.ArgumentException: Index out of bounds.");
    EXPECT_EQ(Raised([] { Input::GetTouch(-1); }), "System.ArgumentException: Index out of bounds.");
}

TEST_F(InputBindings, TheOnScreenKeyboardIsSupportedOnThisPlatform)
{
    EXPECT_EQ(OrvelEngine::Application::get_platform(), 8);
    EXPECT_TRUE(OrvelEngine::TouchScreenKeyboard::IsSupported());
}

// Fingers on a 320 x 480-point view of a 640 x 960 screen, as the platform reports them.
class InputTouches : public InputBindings
{
protected:
    // The previous hooks are saved before they are replaced, and the iPhone hooks go in before
    // CreateScreenManager, which makes its screen manager through the installed hooks. The surface
    // size follows, as it updates that screen.
    void SetUp() override
    {
        InputBindings::SetUp();
        m_PreviousHooks = GetPlayerPlatformHooks();
        InstallPlayerPlatformHooksIPhone();
        CreateScreenManager();
        UpdateScreenFromSurfaceSize(640, 960, 1);
        InitTouchInput();
        ResetTouchMouseEmulation();
    }
    // The screen manager goes before its hooks are swapped out, and the base fixture comes last
    // because it destroys the input manager.
    void TearDown() override
    {
        ResetTouches();
        DestroyScreenManager();
        SetPlayerPlatformHooks(m_PreviousHooks);
        InputBindings::TearDown();
    }
    // Delivers one platform event for a touch. m_Down holds the touches still on the screen: a
    // beginning touch is added before the event is handled, and an ending or cancelled one is
    // already gone from it.
    void Send(const appkit::TouchRef& touch, appkit::TouchPhase phase, double t)
    {
        if (phase == appkit::TouchPhase::kBegan)
            m_Down.push_back(touch);
        // Every event uses the same location, so from the second one on the previous and current
        // locations are equal. A moved phase that scripts read therefore comes from the event's
        // phase, not from a distance.
        touch->previousWindowLocation = touch->windowLocation;
        touch->windowLocation = {100.0f, 200.0f};
        touch->phase = phase;
        touch->timestamp = t;
        if (phase == appkit::TouchPhase::kEnded || phase == appkit::TouchPhase::kCancelled)
            std::erase(m_Down, touch);
        HandleTouchEvent({touch}, m_Down);
    }
    // The phases scripts read in a frame, one per published touch.
    std::vector<int32_t> Phases()
    {
        // Each call advances the touches by one frame, so it has to run before the reads and just
        // once per expected frame.
        ProcessTouchesForFrame();
        std::vector<int32_t> phases;
        const auto touches = Input::get_touches();
        EXPECT_EQ(touches->GetLength(), Input::get_touchCount());
        for (int32_t i = 0; i < touches->GetLength(); ++i)
            phases.push_back(int32_t((*touches)[uint32_t(i)].get_phase()));
        if (!phases.empty())
        {
            EXPECT_EQ(int32_t(Input::GetTouch(0).get_phase()), phases[0]);
        }
        // The count itself is the first index out of range, whether or not there are touches.
        EXPECT_EQ(Raised([] { Input::GetTouch(Input::get_touchCount()); }),
                  "System.ArgumentException: Index out of bounds.");
        return phases;
    }

    const PlayerPlatformHooks* m_PreviousHooks = nullptr;
    // Touches refer to the view by plain pointer, so it lives in the fixture and outlasts the
    // fingers made inside a test.
    appkit::View m_View{appkit::Rect{{0.0f, 0.0f}, {320.0f, 480.0f}}};
    appkit::TouchSet m_Down;
};

TEST_F(InputTouches, ScriptsReadEachTouchPhaseOnceInFrameOrder)
{
    using appkit::TouchPhase;
    using Frames = std::vector<std::vector<TouchPhase>>; // the platform's events before each frame
    using Seen = std::vector<std::vector<int32_t>>;
    // Scripts read 0 for began, 1 for moved, 2 for a frame without an event, 3 for ended and 4 for
    // cancelled. In the tap, began and ended both arrive before the first frame, yet they are read
    // one per frame as 0 and then 3; reporting only the latest would lose the start of the touch.
    // The empty last frame of each case shows that the touch is gone.
    const struct
    {
        const char* name;
        Frames events;
        Seen phases;
    } cases[] = {
        {"a tap between two frames", {{TouchPhase::kBegan, TouchPhase::kEnded}, {}, {}}, {{0}, {3}, {}}},
        {"a hold over three frames",
         {{TouchPhase::kBegan}, {}, {TouchPhase::kMoved}, {TouchPhase::kEnded}, {}},
         {{0}, {2}, {1}, {3}, {}}},
        {"a cancelled touch", {{TouchPhase::kBegan}, {TouchPhase::kCancelled}, {}}, {{0}, {4}, {}}},
    };
    for (const auto& c : cases)
    {
        auto finger = std::make_shared<appkit::Touch>();
        finger->view = &m_View;
        double t = 1.0;
        Seen seen;
        for (const std::vector<TouchPhase>& events : c.events)
        {
            for (TouchPhase phase : events)
                Send(finger, phase, t += 0.01);
            seen.push_back(Phases());
        }
        EXPECT_EQ(seen, c.phases) << c.name;
    }
}
} // namespace
