/*
 * Feeds SDL events to SdlBackend and checks what reaches the window, the text editor and the
 * application. Events go into SDL's queue through Push; Poll lets the backend drain it and returns
 * the lines that the recording root view wrote meanwhile. Backend state such as held buttons,
 * fingers and Ctrl carries over between polls, so the order of cases within a test matters. Other
 * tests cover the key name table, refresh timing, and a whole ApplicationMain run whose events are
 * queued at launch.
 */
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/DisplayLink.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/SdlBackend.h"
#include "Platform/AppKitLinux/SdlKeyNames.h"
#include "Platform/AppKitLinux/TextEditor.h"
#include "Platform/AppKitLinux/Window.h"
#include "Runtime/Input/KeyNames.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace appkit;

// Writes down every touch and press that reaches the window's root view.
class RecordingView : public View
{
public:
    using View::View;
    void TouchesBegan(const TouchSet& t, const TouchEvent&) override { Record("began", t); }
    void TouchesMoved(const TouchSet& t, const TouchEvent&) override { Record("moved", t); }
    void TouchesEnded(const TouchSet& t, const TouchEvent&) override { Record("ended", t); }
    void PressBegan(const std::string& name) override { log.push_back("down " + name); }
    void PressEnded(const std::string& name) override { log.push_back("up " + name); }

    std::vector<std::string> log;

private:
    // Writes one line per touch, such as "began 10,20", with the position in this view cut to
    // whole points.
    void Record(const char* what, const TouchSet& touches)
    {
        for (const TouchRef& touch : touches)
        {
            const Point p = touch->LocationInView(this);
            log.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," +
                          std::to_string(int(p.y)));
        }
    }
};

class RootController : public ViewController
{
public:
    explicit RootController(std::unique_ptr<View> view) { SetView(std::move(view)); }
};

// An offscreen SDL window of 400x300 points feeding an application window
// whose root view records what arrives.
class SdlBackendEventTest : public ::testing::Test
{
protected:
    // The driver has to be named before Create starts SDL's video. The final 0 of setenv keeps a
    // value that the environment already has.
    void SetUp() override
    {
        // The ordinary suites run on SDL's offscreen driver (CI exports it).
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SdlBackend::Config config;
        config.screenSize = {400.0f, 300.0f};
        std::string error;
        backend = SdlBackend::Create(std::move(config), error);
        ASSERT_NE(backend, nullptr) << error;
        // Comes before the window and view, which both take their size from the main screen.
        Screen::Main().Configure(backend->GetScreenSize(), 1.0f);
        window = std::make_unique<Window>(Screen::Main());
        auto view = std::make_unique<RecordingView>(Screen::Main().GetBounds());
        // Kept as a plain pointer because ownership moves to the controller on the next line; it
        // is valid only while the window keeps that view.
        recording = view.get();
        window->SetRootViewController(std::make_unique<RootController>(std::move(view)));
    }
    // The first responder and the main run loop are shared by the whole process, so a focused
    // editor or waiting work would leak into the next test.
    void TearDown() override
    {
        if (TextEditor* editor = GetFirstResponder())
            editor->ResignFirstResponder();
        RunLoop::Main().Reset();
    }

    // Takes a copy so that the time can be stamped on it. SDL_PushEvent returns 1 when the event
    // was queued, 0 when a filter dropped it and a negative value on error.
    void Push(SDL_Event event)
    {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    std::vector<std::string> Poll()
    {
        backend->PollInput(*window);
        std::vector<std::string> log;
        // The swap empties the view's log, so each call returns just what arrived since the one
        // before.
        log.swap(recording->log);
        return log;
    }

    static SDL_Event Key(SDL_Keycode code, bool down, bool repeat = false)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = code;
        // Looked up through SDL's current layout, so that both key fields agree.
        event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        return event;
    }
    // The last argument is the mouse's id; SDL_TOUCH_MOUSEID there marks an event that SDL made up
    // from a touch.
    static SDL_Event Button(uint32_t type, int x, int y, uint8_t button = SDL_BUTTON_LEFT, uint32_t which = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.which = which;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    static SDL_Event Motion(int x, int y, uint32_t which = 0)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.which = which;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }
    // Positions are fractions of the window, not points: 0.5 of a width of 400 is 200.
    static SDL_Event Finger(uint32_t type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = touch;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
    static SDL_Event Text(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // Cuts text that is too long for the event's fixed buffer and always ends it with a zero
        // byte.
        std::snprintf(event.text.text, sizeof(event.text.text), "%s", text);
        return event;
    }
    // For a size change the two data values are the new width and height; the other events used
    // here leave them at 0.
    static SDL_Event WindowEvent(uint8_t what, int32_t data1 = 0, int32_t data2 = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.data1 = data1;
        event.window.data2 = data2;
        return event;
    }

    // Declared before the window so that it is destroyed after it.
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Window> window;
    RecordingView* recording = nullptr;
};

TEST_F(SdlBackendEventTest, KeysGoByTheInputManagersNamesWithoutRepeatsOrUnknownKeys)
{
    struct Case
    {
        SDL_Event event;
        std::vector<std::string> expected;
    };
    // The keypad has names of its own: its 4 is "[4]" and its Enter is "enter", while the main key
    // is "return". Keys without a name are dropped in silence.
    const Case cases[] = {
        {Key(SDLK_a, true), {"down a"}},
        {Key(SDLK_a, true, true), {}}, // a repeat does not press again
        {Key(SDLK_a, false), {"up a"}},
        {Key(SDLK_RETURN, true), {"down return"}},
        {Key(SDLK_SPACE, true), {"down space"}},
        {Key(SDLK_LSHIFT, true), {"down left shift"}},
        {Key(SDLK_KP_4, true), {"down [4]"}},
        {Key(SDLK_KP_ENTER, true), {"down enter"}},
        {Key(SDLK_PAGEDOWN, true), {"down page down"}},
        {Key(SDLK_F12, false), {"up f12"}},
        {Key(SDLK_AUDIOPLAY, true), {}}, // no engine name
        {Key(SDLK_PERCENT, true), {}},   // the engine names no '%'
    };
    for (const Case& c : cases)
    {
        Push(c.event);
        EXPECT_EQ(Poll(), c.expected) << "key " << c.event.key.keysym.sym;
    }
}

TEST(SdlKeyNamesTest, EveryNameIsAnEngineKeyName)
{
    int named = 0;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
    {
        // Each scancode is tried in two forms. Keys without a character use the scancode with a
        // marker bit, while the layout's lookup gives a character code for keys such as letters.
        const SDL_Keycode code = SDL_SCANCODE_TO_KEYCODE(scancode);
        for (SDL_Keycode key : {code, SDL_GetKeyFromScancode(SDL_Scancode(scancode))})
        {
            if (const char* name = SdlKeyName(key))
            {
                ++named;
                EXPECT_GT(KeyNameToCode(name), 0) << name;
            }
        }
    }
    // Codes below 128 are characters, so here the name must lead back to exactly the same code,
    // not just to a known one.
    for (int character = 0; character < 128; ++character)
    {
        if (const char* name = SdlKeyName(character))
        {
            EXPECT_EQ(KeyNameToCode(name), character) << name;
        }
    }
    // Keeps the loops above from passing with an empty name table. A key whose two forms are equal
    // counts twice.
    EXPECT_GT(named, 60);
}

TEST_F(SdlBackendEventTest, TheLeftButtonIsFingerZeroAndTouchMadeMouseEventsAreDropped)
{
    struct Case
    {
        SDL_Event event;
        std::vector<std::string> expected;
    };
    // The cases run as one sequence against the same button state: a second press while held, and
    // a second release, must do nothing. Positions are clamped to 0..399 and 0..299, so -50,900
    // becomes 0,299.
    const Case cases[] = {
        {Motion(5, 5), {}}, // no button down
        {Button(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT), {}},
        {Button(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), {}},
        {Button(SDL_MOUSEBUTTONDOWN, 10, 20), {"began 10,20"}},
        {Button(SDL_MOUSEBUTTONDOWN, 11, 21), {}}, // already down
        {Motion(30, 40, SDL_TOUCH_MOUSEID), {}},
        {Motion(30, 40), {"moved 30,40"}},
        {Motion(-50, 900), {"moved 0,299"}}, // clamped to the window
        {Motion(450, -3), {"moved 399,0"}},
        {Button(SDL_MOUSEBUTTONUP, 60, 70, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), {}},
        {Button(SDL_MOUSEBUTTONUP, 60, 70), {"ended 60,70"}},
        {Button(SDL_MOUSEBUTTONUP, 60, 70), {}},
        {Motion(80, 90), {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        Push(cases[i].event);
        EXPECT_EQ(Poll(), cases[i].expected) << "case " << i;
    }
    // Every touch that began has ended, despite the surplus events.
    EXPECT_EQ(window->GetActiveTouchCount(), 0u);
}

TEST_F(SdlBackendEventTest, TouchFingersAreFingersBesideTheMouse)
{
    Push(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
    // Lands at 0.5 * 400 = 200 and 0.5 * 300 = 150.
    Push(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    // 1.5 * 300 would be 450, outside the window, so y stops at 299.
    Push(Finger(SDL_FINGERDOWN, 78, 0.25f, 1.5f)); // clamped
    Push(Finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f));  // already down
    // SDL_MOUSE_TOUCHID marks a touch that SDL made from the mouse; taking it would count the
    // button press twice.
    Push(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
    EXPECT_EQ(Poll(), (std::vector<std::string>{"began 10,20", "began 200,150", "began 100,299"}));
    EXPECT_EQ(window->GetActiveTouchCount(), 3u);
    Push(Finger(SDL_FINGERMOTION, 77, 0.75f, 0.5f));
    Push(Finger(SDL_FINGERUP, 77, 0.75f, 0.5f));
    Push(Finger(SDL_FINGERUP, 99, 0.75f, 0.5f)); // never landed
    Push(Button(SDL_MOUSEBUTTONUP, 10, 20));
    Push(Finger(SDL_FINGERUP, 78, 0.0f, 0.0f));
    // Finger 99 leaves no line, as it has no touch to end.
    EXPECT_EQ(Poll(),
              (std::vector<std::string>{"moved 300,150", "ended 300,150", "ended 10,20", "ended 0,0"}));
    EXPECT_EQ(window->GetActiveTouchCount(), 0u);
}

TEST_F(SdlBackendEventTest, WithCtrlASecondFingerMirrorsTheMouseAboutTheCentre)
{
    // Ctrl is itself a key press that the view sees, and it has to be down before the button for
    // the second finger to appear.
    Push(Key(SDLK_LCTRL, true));
    Push(Button(SDL_MOUSEBUTTONDOWN, 100, 50));
    Push(Motion(150, 100));
    // The centre is 200,150, so the mirror of x,y is 400 - x, 300 - y: 100,50 gives 300,250 and
    // 150,100 gives 250,200. The mouse's own finger is reported first each time.
    EXPECT_EQ(Poll(), (std::vector<std::string>{"down left ctrl", "began 100,50", "began 300,250",
                                                "moved 150,100", "moved 250,200"}));
    EXPECT_EQ(window->GetActiveTouchCount(), 2u);
    // Letting Ctrl go keeps the pinch until the button lifts.
    Push(Key(SDLK_LCTRL, false));
    Push(Button(SDL_MOUSEBUTTONUP, 160, 110));
    // The release point is mirrored as well: 160,110 gives 240,190.
    EXPECT_EQ(Poll(), (std::vector<std::string>{"up left ctrl", "ended 160,110", "ended 240,190"}));
    // Without Ctrl the mouse is one finger again.
    Push(Button(SDL_MOUSEBUTTONDOWN, 1, 2));
    EXPECT_EQ(Poll(), (std::vector<std::string>{"began 1,2"}));
    EXPECT_EQ(window->GetActiveTouchCount(), 1u);
}

TEST_F(SdlBackendEventTest, TypedTextGoesToTheFirstResponderAndBackspaceDeletesACodePoint)
{
    // The recording view owns the editor, and the plain pointer is for the test's use.
    auto* field = static_cast<TextEditor*>(
        recording->AddSubview(std::make_unique<TextEditor>(Rect{{10.0f, 10.0f}, {200.0f, 30.0f}}, false)));
    // As the keyboard's delegate does: Return finishes the edit.
    field->shouldReturn = [field]
    {
        field->ResignFirstResponder();
        return true;
    };
    Push(Text("x")); // no editor has the focus: dropped
    Poll();
    // SDL's text input stays off until an editor has the focus.
    EXPECT_FALSE(SDL_IsTextInputActive());
    ASSERT_TRUE(field->BecomeFirstResponder());

    struct Case
    {
        SDL_Event event;
        std::string text;
    };
    // The text builds up from case to case. An event with any invalid UTF-8 is dropped whole, so
    // "b\xC3" does not even add its b. Backspace removes a full code point: four bytes for the
    // emoji, then two for the é.
    const Case cases[] = {
        {Text("a"), "a"},
        {Text("\xC3\xA9"), "a\xC3\xA9"},                         // two bytes
        {Text("\xF0\x9F\x99\x82"), "a\xC3\xA9\xF0\x9F\x99\x82"}, // four bytes
        {Text("\xFF\xFE"), "a\xC3\xA9\xF0\x9F\x99\x82"},         // not UTF-8
        {Text("\xC0\xAF"), "a\xC3\xA9\xF0\x9F\x99\x82"},         // an overlong '/'
        {Text("\xED\xA0\x80"), "a\xC3\xA9\xF0\x9F\x99\x82"},     // a surrogate
        {Text("\xF4\x90\x80\x80"), "a\xC3\xA9\xF0\x9F\x99\x82"}, // above U+10FFFF
        {Text("b\xC3"), "a\xC3\xA9\xF0\x9F\x99\x82"},            // cut short
        {Key(SDLK_BACKSPACE, true), "a\xC3\xA9"},                // the emoji at once
        {Key(SDLK_BACKSPACE, false), "a\xC3\xA9"},
        {Key(SDLK_BACKSPACE, true), "a"},
        {Text("\xF4\x8F\xBF\xBF"), "a\xF4\x8F\xBF\xBF"}, // U+10FFFF
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        Push(cases[i].event);
        // The editing keys go to the editor, not to the game view.
        EXPECT_EQ(Poll(), std::vector<std::string>{}) << "case " << i;
        EXPECT_EQ(field->GetText(), cases[i].text) << "case " << i;
    }
    // Checked after the polls, which is when the backend has seen the focused editor.
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Return ends the single-line editor.
    Push(Key(SDLK_RETURN, true));
    EXPECT_EQ(Poll(), std::vector<std::string>{});
    EXPECT_FALSE(field->IsFirstResponder());
    // The focus went away during the poll before, so the backend gets one more poll to notice it
    // and turn text input off.
    Poll();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlBackendEventTest, EscapeCancelsTheFocusedEditorAndReachesTheGameOtherwise)
{
    struct Case
    {
        bool multiline;
        bool withCancel;
    };
    // Single-line and multi-line editors with the cancel hook, then one without it.
    const Case cases[] = {{false, true}, {true, true}, {false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.multiline ? "text view" : "text field") +
                     (c.withCancel ? "" : " without a cancel hook"));
        auto* editor = static_cast<TextEditor*>(recording->AddSubview(
            std::make_unique<TextEditor>(Rect{{10.0f, 10.0f}, {200.0f, 30.0f}}, c.multiline)));
        int cancels = 0;
        if (c.withCancel)
            // As the keyboard's delegate does: cancelling gives the focus up.
            editor->cancelEditing = [editor, &cancels]
            {
                ++cancels;
                editor->ResignFirstResponder();
            };
        ASSERT_TRUE(editor->BecomeFirstResponder());
        Push(Text("a"));
        Push(Key(SDLK_ESCAPE, true));
        EXPECT_EQ(Poll(), std::vector<std::string>{}) << "the editor takes Escape, not the game view";
        EXPECT_EQ(cancels, c.withCancel ? 1 : 0);
        // Without a hook Escape is still swallowed, but the editor keeps both its focus and its
        // text.
        EXPECT_EQ(editor->IsFirstResponder(), !c.withCancel);
        EXPECT_EQ(editor->GetText(), "a");
        // Applies to the case without a hook; the focus must be gone before Escape is tried on the
        // game view.
        if (editor->IsFirstResponder())
            editor->ResignFirstResponder();
        Push(Key(SDLK_ESCAPE, true));
        EXPECT_EQ(Poll(), std::vector<std::string>{"down escape"}) << "no editor has the focus";
        // The editor stays in the view after this pass, while the hook refers to the local
        // cancels, so it is cleared before that variable goes.
        editor->cancelEditing = nullptr;
    }
}

TEST_F(SdlBackendEventTest, ResizeRelaysTheWindowOnceAndCloseStopsTheRunLoop)
{
    Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 200));
    Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 200)); // the same size again
    Poll();
    // The repeated size is not counted as a resize.
    EXPECT_EQ(backend->GetResizeCount(), 1u);
    EXPECT_EQ(window->GetBounds().size.width, 500.0f);
    EXPECT_EQ(window->GetBounds().size.height, 200.0f);
    // The shared screen follows the window, so views sized from it later get the new bounds.
    EXPECT_EQ(Screen::Main().GetBounds().size.width, 500.0f);
    // Coordinates clamp to the new size.
    Push(Button(SDL_MOUSEBUTTONDOWN, 480, 250));
    // 480 fits the new width of 500, though the old one would have cut it to 399; 250 is beyond
    // the new height of 200 and becomes 199.
    EXPECT_EQ(Poll(), (std::vector<std::string>{"began 480,199"}));
    EXPECT_FALSE(RunLoop::Main().IsStopped());
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    Poll();
    EXPECT_TRUE(RunLoop::Main().IsStopped());
}

TEST_F(SdlBackendEventTest, ACtrlArrowChordTurnsTheDevice)
{
    const int32_t before = window->GetInterfaceOrientation();
    Push(Key(SDLK_RCTRL, true));
    // With Ctrl held, an arrow turns the device and is kept from the view.
    Push(Key(SDLK_RIGHT, true));
    EXPECT_EQ(Poll(), (std::vector<std::string>{"down right ctrl"})); // the chord is no key press
    Push(Key(SDLK_LEFT, true));
    Push(Key(SDLK_RCTRL, false));
    Push(Key(SDLK_LEFT, true));
    EXPECT_EQ(Poll(), (std::vector<std::string>{"up right ctrl", "down left"}));
    // One turn right and one left cancel out. The last Left came after Ctrl was released, so it
    // was an ordinary key and turned nothing.
    EXPECT_EQ(window->GetInterfaceOrientation(), before);
}

TEST_F(SdlBackendEventTest, ASlowFrameSkipsTheRefreshesItMissed)
{
    backend->Start();
    // The returned values number the refreshes, so skipped ones show up as a gap.
    const uint64_t first = backend->WaitForNextRefresh();
    const uint64_t second = backend->WaitForNextRefresh();
    // On a loaded machine this thread may itself miss a refresh between the two.
    EXPECT_GE(second, first + 1);
    // A frame of four and a half refreshes: the next one shown is at least
    // the fifth after it, never the four missed in between.
    std::this_thread::sleep_for(std::chrono::duration<double>(4.5 / backend->GetRefreshRate()));
    const uint64_t third = backend->WaitForNextRefresh();
    // Sleeping 4.5 periods from refresh n passes n + 4, so the next one to wait for is n + 5; at
    // 60 Hz that is a sleep of 75 ms.
    EXPECT_GE(third, second + 5);
    // The refresh time is in seconds, and refresh n falls n / rate after the start.
    EXPECT_GE(backend->GetRefreshTime(), double(third) / backend->GetRefreshRate());
    backend->Stop();
}
// Writes down the lifecycle; the window's events are pushed at launch.
class LifecycleDelegate : public ApplicationDelegate
{
public:
    explicit LifecycleDelegate(std::vector<SDL_Event> events) : m_Events(std::move(events)) {}

    bool DidFinishLaunching(const LaunchOptions&) override
    {
        window = std::make_unique<Window>(Screen::Main());
        window->SetRootViewController(
            std::make_unique<RootController>(std::make_unique<View>(Screen::Main().GetBounds())));
        window->MakeKeyAndVisible();
        // Queued once the window exists and is visible, so the run loop finds all of them waiting,
        // in this order.
        for (SDL_Event& event : m_Events)
            SDL_PushEvent(&event);
        // The bound: a run the close does not end stops after 2 s.
        link = std::make_unique<DisplayLink>(
            [this]
            {
                if (++ticks == 120)
                    RunLoop::Main().Stop();
            });
        link->AddToRunLoop(RunLoop::Main());
        return true;
    }
    void DidBecomeActive() override { calls.push_back("active"); }
    void WillResignActive() override { calls.push_back("resign"); }
    void DidEnterBackground() override { calls.push_back("background"); }
    void WillEnterForeground() override { calls.push_back("foreground"); }
    void WillTerminate() override { calls.push_back("terminate"); }

    std::vector<std::string> calls;
    std::unique_ptr<Window> window;
    std::unique_ptr<DisplayLink> link;
    int ticks = 0;

private:
    std::vector<SDL_Event> m_Events;
};

TEST(SdlBackendLifecycleTest, FocusMinimiseAndCloseDriveTheApplication)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const auto windowEvent = [](uint8_t what)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    };
    // The first "active" comes from the launch itself. Minimising gives both "resign" and
    // "background", restoring gives just "foreground", and "active" waits for the focus event
    // after it.
    LifecycleDelegate delegate(
        {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
         windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED),
         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_CLOSE)});
    SdlBackend::Config config;
    config.screenSize = {320.0f, 200.0f};
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(std::move(config), error);
    ASSERT_NE(backend, nullptr) << error;
    // A writable array, since argv holds pointers to non-const characters; the list ends with a
    // null as main's does.
    char name[] = "orvel_tests";
    char* argv[] = {name, nullptr};
    ApplicationMain(1, argv, delegate, *backend);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"active", "resign", "active", "resign", "background",
                                                        "foreground", "active", "terminate"}));
    // Reaching 120 ticks would mean the delegate's own limit ended the run instead of the close
    // event.
    EXPECT_LT(delegate.ticks, 120) << "closing the window did not stop the run loop";
    // The main run loop outlives this test, so it is reset before another one uses it.
    RunLoop::Main().Reset();
}
} // namespace
