// The window suite: a real X display (Xvfb in CI) with SDL's x11 driver. The
// ordinary suites skip it. X11's headers stay in this file.
#include "Classes/KeyboardDelegate.h"
#include "Classes/OrvelAppController.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/SdlBackend.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/AppKitLinux/TextEditor.h"
#include "Platform/AppKitLinux/Window.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/NativeTouchScreenKeyboard.h"
#include "Tests/Classes/RecordingHost.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
// After gtest: X11 defines None, Bool and Status as macros.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Tests SDL-backed windows from the outside, through the X server: pixels are read back with Xlib,
// clicks and keys come from xdotool, and closing is asked for with a client message. The
// in-process fixtures build a backend and a view tree, and the tests pump PollInput themselves
// inside WaitFor, because X delivers its events asynchronously. The player fixture spawns the
// program instead, sends its output to files in a temporary folder and searches those files for
// what the scripts logged. The last two tests run the player through the shell under other SDL
// settings and use no X display.
extern char** environ;

namespace
{
using appkit::GLESContext;
using appkit::GLESLayerStorage;
using appkit::GLESStatus;
using appkit::RunLoop;
using appkit::SdlBackend;

bool HaveXDisplay()
{
    // Looks only at the environment, so a fixture can skip before any backend exists. An empty
    // DISPLAY counts as none, and an unset SDL_VIDEODRIVER counts as no even where SDL would have
    // picked x11 by itself.
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return display != nullptr && *display != 0 && driver != nullptr && std::strcmp(driver, "x11") == 0;
}

// Polls until done answers true or the time is up; answers done's last word.
bool WaitFor(const std::function<bool()>& done, double seconds = 10.0)
{
    // The steady clock keeps the bound right when the wall clock is set during a run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // done runs at least once, and the clock is looked at only after it has answered false.
    // Callers also do their pumping inside done, so a condition that answers false each time turns
    // this into "pump for that many seconds".
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

::Window XWindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL reads the version the caller was compiled with from this struct and refuses the query
    // when it is not filled in.
    SDL_VERSION(&info.version);
    // X has no window with the id 0, so callers can assert on it as failure.
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE ? info.info.x11.window : 0;
}

// A connection of the test's own, separate from the one SDL holds. Requests made on it sit in its
// own buffer until they are flushed or synced, and what it reads is the server's state, not SDL's
// idea of it.
struct XDisplay
{
    // Opened when the fixture is constructed, which is before SetUp can skip. Null is therefore a
    // normal value here, and the destructor must not pass it to XCloseDisplay.
    Display* display = XOpenDisplay(nullptr);
    ~XDisplay()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
};

// The window's pixel as 0xRRGGBB, or -1 when it cannot be read.
long ReadPixel(Display* display, ::Window window, int x, int y)
{
    // Only a 1x1 image is fetched, so the wanted pixel is at 0,0 in it, whatever x and y were.
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const auto channel = [pixel](unsigned long mask)
    {
        // Shifts mask and value together until the mask's lowest set bit is at bit 0. With pixel
        // 0x4080BF and green mask 0xFF00 the value goes from 0x8000 to 0x80, which is 128. The
        // test for a zero mask ends the loop for a channel without bits, which would otherwise
        // shift for ever.
        unsigned long value = pixel & mask;
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            value >>= 1;
        }
        return long(value);
    };
    // Channels are packed as they come, without scaling, so the 0xRRGGBB form relies on masks 8
    // bits wide.
    const long rgb =
        channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
    XDestroyImage(image);
    return rgb;
}

// Asks a window to close the way a window manager does when its close button is pressed. The
// window is not destroyed here; its owner reads the message and decides.
void SendDeleteWindow(Display* display, ::Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes Xlib take the data as longs, which is why the atom goes into data.l even
    // where a long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, so it reaches SDL's connection and not this one.
    XSendEvent(display, window, False, NoEventMask, &event);
    // Callers go on to wait without another request on this connection, so without the flush the
    // message could stay in the buffer.
    XFlush(display);
}

// Binds the keysym to a keycode that has none; false when none is free.
bool BindSpareKey(Display* display, KeySym keysym)
{
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perCode = 0;
    // The map holds perCode keysyms for each keycode, one after another, beginning with the
    // keycode first.
    KeySym* map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perCode);
    int spare = 0;
    // Searches from the top down and stops at the first free keycode. Zero can mean "none found"
    // because X keycodes begin at 8.
    for (int code = last; code >= first && spare == 0; --code)
    {
        bool empty = true;
        // A keycode is free only when all its levels are unset. With first 8, perCode 7 and code
        // 10, the entries looked at are 14 to 20.
        for (int i = 0; i < perCode; ++i)
            empty = empty && map[(code - first) * perCode + i] == NoSymbol;
        if (empty)
            spare = code;
    }
    XFree(map);
    if (spare == 0)
        return false;
    // The same keysym stands on the plain and the shifted level, so the key gives the same
    // character with or without Shift.
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(display, spare, 2, both, 1);
    // Returns only once the server has processed the change. Other clients still have to read the
    // notice of it, so the tests pump SDL for a moment before they type.
    XSync(display, False);
    return true;
}

// Keeps touches as text, such as "began 30,40", so a test can compare a whole sequence at once.
// Only began and ended are recorded.
class RecordingView : public appkit::View
{
public:
    using View::View;
    void TouchesBegan(const appkit::TouchSet& t, const appkit::TouchEvent&) override { Record("began", t); }
    void TouchesEnded(const appkit::TouchSet& t, const appkit::TouchEvent&) override { Record("ended", t); }
    std::vector<std::string> log;

private:
    void Record(const char* what, const appkit::TouchSet& touches)
    {
        // Takes the first touch of the set, which must not be empty, in this view's own
        // coordinates. Fractions are cut off, not rounded.
        const appkit::Point p = touches[0]->LocationInView(this);
        log.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
};

// Takes a finished view at construction, so a fixture can keep a raw pointer to the view it hands
// over.
class RootController : public appkit::ViewController
{
public:
    explicit RootController(std::unique_ptr<appkit::View> view) { SetView(std::move(view)); }
};

// The in-process fixture: an SDL window, the X id it has on the server, and an appkit window whose
// root view records touches. Tests pass the appkit window to PollInput, which brings the SDL
// window's input to that view.
class SdlWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip ends SetUp and the test body is not run, but TearDown still is, so it must cope
        // with a null backend and window.
        if (!HaveXDisplay())
            GTEST_SKIP() << "needs an X display and SDL_VIDEODRIVER=x11 (the window suite runs under Xvfb)";
        PinSoftwareGL();
        SdlBackend::Config config;
        config.screenSize = {320.0f, 240.0f};
        // Read once, here. A derived fixture has to set windowContext before it calls this SetUp.
        config.windowContext = windowContext;
        std::string error;
        backend = SdlBackend::Create(std::move(config), error);
        ASSERT_NE(backend, nullptr) << error;
        xwindow = XWindowOf(backend->GetSDLWindow());
        ASSERT_NE(xwindow, 0u);
        ASSERT_NE(x.display, nullptr);
        // A scale of 1 makes a point one pixel, so xdotool's pixel coordinates can be compared
        // directly with view points. The screen is configured before the window and the view are
        // built from it.
        appkit::Screen::Main().Configure(backend->GetScreenSize(), 1.0f);
        window = std::make_unique<appkit::Window>(appkit::Screen::Main());
        auto view = std::make_unique<RecordingView>(appkit::Screen::Main().GetBounds());
        // Taken before the move, since the view tree owns the view from then on. The pointer is
        // good for as long as window lives.
        recording = view.get();
        window->SetRootViewController(std::make_unique<RootController>(std::move(view)));
    }
    // The main run loop is shared by the whole process, and the closing test leaves it stopped.
    // The reset keeps that from reaching the next test.
    void TearDown() override { RunLoop::Main().Reset(); }

    bool windowContext = true;
    // Members are destroyed from the last to the first: the view tree goes before the X
    // connection, and the backend with its SDL window after both.
    std::unique_ptr<SdlBackend> backend;
    ::Window xwindow = 0;
    XDisplay x;
    std::unique_ptr<appkit::Window> window;
    RecordingView* recording = nullptr;
};

// Each way a frame reaches the window: blitted into the window's own context
// (where SDL gives it one, as under Xvfb on its EGL path) and read back.
class SdlWindowPathTest : public SdlWindowTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, which copies the value into the backend's config.
        windowContext = GetParam();
        SdlWindowTest::SetUp();
    }
};

TEST_P(SdlWindowPathTest, TheWindowShowsThePresentedScreenRenderbuffer)
{
    backend->Start();
    ASSERT_TRUE(backend->CreateGLESContext(2));
    // Makes sure the path named by the parameter is the one in use. Falling back to the other path
    // would show the same pixels and prove nothing about this one.
    ASSERT_EQ(backend->IsBlitting(), GetParam());
    ASSERT_EQ(backend->GetGLESContext()->MakeCurrent(), GLESStatus::Ok);
    // Frame after frame, not only the first, and a rebuilt renderbuffer of
    // another size stretched over the window.
    struct Frame
    {
        // rgb is the clear colour as 8-bit values: 0.25 * 255 = 63.75 gives 64, 0.5 * 255 = 127.5
        // gives 128, 0.75 * 255 = 191.25 gives 191. The comparison allows a difference of 1 for
        // rounding.
        int32_t width, height;
        float clear[3];
        long rgb[3];
    };
    // Every channel changes by more than 60 from one frame to the next, so a stale frame cannot
    // pass for the new one. The last renderbuffer is half the window's size: unscaled it would
    // cover x from 0 to 159, so the pixel read at x 160 has its colour only when the frame is
    // stretched.
    const Frame frames[] = {
        {320, 240, {0.25f, 0.5f, 0.75f}, {64, 128, 191}},
        {320, 240, {0.75f, 0.25f, 0.5f}, {191, 64, 128}},
        {160, 120, {0.5f, 0.75f, 0.25f}, {128, 191, 64}},
    };
    GLESLayerStorage storage;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    for (const Frame& frame : frames)
    {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height << " clear " << frame.rgb[0]);
        ASSERT_EQ(storage.Attach(frame.width, frame.height), GLESStatus::Ok);
        // Done again for each frame, because the framebuffer must refer to the renderbuffer that
        // the latest Attach left in storage.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  storage.GetRenderbuffer());
        glClearColor(frame.clear[0], frame.clear[1], frame.clear[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Declared outside the lambda so that the failure message can print the last value read. A
        // failed read leaves -1, whose bits would give 255 in each channel, hence the separate
        // test for pixel >= 0.
        long pixel = -1;
        // The window maps asynchronously: present until the server shows the frame.
        const bool shown = WaitFor(
            [&]
            {
                storage.Present();
                backend->Present();
                backend->PollInput(*window);
                XSync(x.display, False);
                pixel = ReadPixel(x.display, xwindow, 160, 120);
                const long r = (pixel >> 16) & 255, g = (pixel >> 8) & 255, b = pixel & 255;
                return pixel >= 0 && std::abs(r - frame.rgb[0]) <= 1 && std::abs(g - frame.rgb[1]) <= 1 &&
                       std::abs(b - frame.rgb[2]) <= 1;
            });
        EXPECT_TRUE(shown) << std::hex << "centre pixel 0x" << pixel;
        // Presenting leaves the device's own context current for its next frame.
        EXPECT_EQ(eglGetCurrentContext(), backend->GetGLESContext()->GetNativeHandle());
    }
    // A lower bound, since the wait loop may present the same frame many times before the server
    // shows it.
    EXPECT_GE(backend->GetShownFrameCount(), std::size(frames));
    // The GL objects are released while their context is still current; only then is the backend
    // stopped and the context let go.
    glDeleteFramebuffers(1, &framebuffer);
    storage.Detach();
    backend->Stop();
    GLESContext::ClearCurrent();
}

// The parameter is the fixture's windowContext: true runs as "Blit", false as "ReadBack".
INSTANTIATE_TEST_SUITE_P(SdlWindow, SdlWindowPathTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Blit" : "ReadBack"; });

TEST_F(SdlWindowTest, AClickIsFingerZeroInWindowPoints)
{
    // Map the window before xdotool aims at it.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            backend->PollInput(*window);
            XWindowAttributes attributes{};
            return XGetWindowAttributes(x.display, xwindow, &attributes) != 0 &&
                   attributes.map_state == IsViewable;
        }));
    // The coordinates are relative to the window, and --sync holds the click back until the
    // pointer has moved. Nothing is pumped while system() blocks, so the events wait in SDL's
    // connection for the polls below.
    const std::string click =
        "xdotool mousemove --sync --window " + std::to_string(xwindow) + " 30 40 click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    EXPECT_TRUE(WaitFor(
        [&]
        {
            backend->PollInput(*window);
            // Press and release may arrive in different polls, so this waits for both. The
            // comparison afterwards also fails on an extra or misplaced touch.
            return recording->log.size() >= 2;
        }));
    EXPECT_EQ(recording->log, (std::vector<std::string>{"began 30,40", "ended 30,40"}));
}

TEST_F(SdlWindowTest, TypingFillsTheFirstResponderAndReturnEndsASingleLineEditor)
{
    auto* field = static_cast<appkit::TextEditor*>(recording->AddSubview(
        std::make_unique<appkit::TextEditor>(appkit::Rect{{10.0f, 10.0f}, {200.0f, 30.0f}}, false)));
    // Giving up first responder is what the last wait of this test looks for as the sign that
    // Return arrived.
    field->shouldReturn = [field]
    {
        field->ResignFirstResponder();
        return true;
    };
    ASSERT_TRUE(field->BecomeFirstResponder());
    ASSERT_TRUE(WaitFor(
        [&]
        {
            backend->PollInput(*window);
            XWindowAttributes attributes{};
            return XGetWindowAttributes(x.display, xwindow, &attributes) != 0 &&
                   attributes.map_state == IsViewable;
        }));
    // xdotool types a key the keymap lacks by binding it for the moment, which
    // is over before the window reads the press: é gets a key of its own first.
    ASSERT_TRUE(BindSpareKey(x.display, XK_eacute));
    // The condition is false on purpose: this pumps for 0.2 seconds so that SDL can read the
    // keymap change before the first key comes. The result is of no interest.
    WaitFor(
        [&]
        {
            backend->PollInput(*window);
            return false;
        },
        0.2);
    const std::string id = std::to_string(xwindow);
    // One xdotool call does both steps: the window must hold the focus before the typed keys are
    // sent to whatever has it. The bytes C3 A9 are é in UTF-8.
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + id + " type --delay 20 'h\xC3\xA9llo'").c_str()),
              0);
    EXPECT_TRUE(WaitFor(
        [&]
        {
            backend->PollInput(*window);
            // The size is in bytes: one for h, two for é and three for "llo" make 6.
            return field->GetText().size() >= 6;
        }));
    EXPECT_EQ(field->GetText(), "h\xC3\xA9llo");
    // Four BackSpaces remove o, l, l and é, leaving "h". This holds only if é is deleted as one
    // character and not as one of its two bytes.
    ASSERT_EQ(std::system(
                  ("xdotool key --window " + id + " BackSpace BackSpace BackSpace BackSpace Return").c_str()),
              0);
    EXPECT_TRUE(WaitFor(
        [&]
        {
            backend->PollInput(*window);
            return !field->IsFirstResponder();
        }));
    EXPECT_EQ(field->GetText(), "h");
}

// A launched shell whose window takes the SDL window's input, with the engine's
// keyboard request wired in as the player wires it.
class SdlWindowKeyboardTest : public LogTest
{
protected:
    void SetUp() override
    {
        // The log fixture is set up first and torn down last, so it surrounds everything the shell
        // does.
        LogTest::SetUp();
        if (!HaveXDisplay())
            GTEST_SKIP() << "needs an X display and SDL_VIDEODRIVER=x11 (the window suite runs under Xvfb)";
        PinSoftwareGL();
        SdlBackend::Config config;
        config.screenSize = {320.0f, 480.0f};
        std::string error;
        m_Backend = SdlBackend::Create(std::move(config), error);
        ASSERT_NE(m_Backend, nullptr) << error;
        m_XWindow = XWindowOf(m_Backend->GetSDLWindow());
        ASSERT_NE(m_XWindow, 0u);
        ASSERT_NE(m_X.display, nullptr);
        appkit::ComputeSystemVersionFlags();
        appkit::Screen::Main().Configure(m_Backend->GetScreenSize(), 1.0f);
        m_Host.renderingAPIs.clear();
        // The current table is copied, changed in one entry and put back, so the other entry
        // points stay as they were. This happens before the launch below.
        ShellEngine engine = GetShellEngine();
        engine.processKeyboardRequest = &IPhoneProcessKeyboardRequest;
        SetShellEngine(engine);
        m_Folder = testing::TempDir() + "orvel-window-keyboard";
        std::filesystem::create_directories(m_Folder);
        m_Controller.SetBundlePath(m_Folder);
        m_Controller.DidFinishLaunching({});
        m_Controller.GetWindow()->MakeKeyAndVisible();
        m_Controller.ShowGameUI();
    }
    void TearDown() override
    {
        RunLoop::Main().Reset();
        // Still empty when SetUp skipped or failed before it named the folder.
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder);
        LogTest::TearDown();
    }
    // Polls the SDL window into the shell's window until done or the time is up.
    bool PollUntil(const std::function<bool()>& done, double seconds = 10.0)
    {
        return WaitFor(
            [&]
            {
                // Polls before asking, so done sees the effect of events that have just arrived.
                m_Backend->PollInput(*m_Controller.GetWindow());
                return done();
            },
            seconds);
    }

    // The controller is declared last and so destroyed first, while the backend and its SDL window
    // still exist.
    std::unique_ptr<SdlBackend> m_Backend;
    ::Window m_XWindow = 0;
    XDisplay m_X;
    std::string m_Folder;
    RecordingHost m_Host;
    OrvelAppController m_Controller;
};

TEST_F(SdlWindowKeyboardTest, TypingIntoAScriptKeyboardReadsBackThroughTheEngineAndReturnEndsIt)
{
    // A script's keyboard: the record opens it, the next repaint shows it.
    NativeTouchScreenKeyboard keyboard("", 0, true, false, false, false, "");
    m_Controller.Repaint();
    // Having a superview is the sign that the edit view is on screen. The end of the test uses the
    // same sign to see that it was taken away.
    ASSERT_NE(KeyboardDelegate::Instance().GetEditView()->GetSuperview(), nullptr);
    ASSERT_TRUE(PollUntil(
        [&]
        {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(m_X.display, m_XWindow, &attributes) != 0 &&
                   attributes.map_state == IsViewable;
        }));
    ASSERT_TRUE(BindSpareKey(m_X.display, XK_eacute));
    // Pumps for 0.2 seconds, as above, so that SDL learns of the new key before it is pressed.
    PollUntil([] { return false; }, 0.2);
    const std::string id = std::to_string(m_XWindow);
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + id + " type --delay 20 'h\xC3\xA9llo'").c_str()),
              0);
    // Reads through the script's keyboard object and not the edit view, so the text has to have
    // come all the way back through the engine.
    EXPECT_TRUE(PollUntil([&] { return keyboard.GetText().size() >= 6; }));
    EXPECT_EQ(std::string(keyboard.GetText().c_str()), "h\xC3\xA9llo");
    // Typing alone must not end the keyboard; without this check, a keyboard that was done too
    // early would pass the wait after Return.
    EXPECT_FALSE(keyboard.IsDone());

    ASSERT_EQ(std::system(("xdotool key --window " + id + " Return").c_str()), 0);
    EXPECT_TRUE(PollUntil([&] { return keyboard.IsDone(); }));
    EXPECT_FALSE(keyboard.WasCanceled());
    EXPECT_EQ(std::string(keyboard.GetText().c_str()), "h\xC3\xA9llo") << "Return adds nothing to one line";
    EXPECT_EQ(KeyboardDelegate::Instance().GetEditView()->GetSuperview(), nullptr);
}

TEST_F(SdlWindowTest, AResizeRelaysTheViewsOnceAndClosingStopsTheRunLoop)
{
    // The new size comes back as window events, so nothing is expected to change until PollInput
    // has read them.
    SDL_SetWindowSize(backend->GetSDLWindow(), 500, 400);
    EXPECT_TRUE(WaitFor(
        [&]
        {
            backend->PollInput(*window);
            return backend->GetResizeCount() >= 1;
        }));
    // Later events of the same resize change nothing.
    WaitFor(
        [&]
        {
            backend->PollInput(*window);
            return false;
        },
        0.3);
    EXPECT_EQ(backend->GetResizeCount(), 1u);
    EXPECT_EQ(window->GetBounds().size.width, 500.0f);
    EXPECT_EQ(window->GetBounds().size.height, 400.0f);

    // Sent over the test's own connection, so the request reaches SDL from another client, as a
    // window manager's would.
    SendDeleteWindow(x.display, xwindow);
    EXPECT_TRUE(WaitFor(
        [&]
        {
            backend->PollInput(*window);
            return RunLoop::Main().IsStopped();
        }));
}

// The player as a program in a window, spawned and waited for with a bound.
class SdlWindowPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveXDisplay())
            GTEST_SKIP() << "needs an X display and SDL_VIDEODRIVER=x11 (the window suite runs under Xvfb)";
        // mkdtemp writes the chosen name over the X's, so this must be a writable array. m_Folder
        // is set only on success, and TearDown takes an empty one to mean there is nothing to
        // remove.
        char pattern[] = "/tmp/orvel-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override
    {
        // Still positive when Wait timed out or a failed assertion left the test early. The player
        // is then killed and reaped, so it does not outlive the test. The check matters: kill with
        // pid 0 would signal the test's own process group.
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (!m_Folder.empty())
            std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    void Spawn(std::vector<std::string> arguments)
    {
        // Inserted before any pointer is taken, because an insertion can move the strings that
        // argv points into. The vector is passed by value, so these strings are the function's own
        // and live until the spawn is done.
        arguments.insert(arguments.begin(), ORVEL_PLAYER_TOOL);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The redirections take place in the child, and the test's own output is untouched. As the
        // targets are plain files, Read can look at them while the player is still running.
        posix_spawn_file_actions_addopen(&actions, 1, (m_Folder + "/out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (m_Folder + "/err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The player inherits this process's environment, and with it the DISPLAY and
        // SDL_VIDEODRIVER that SetUp checked. posix_spawn does not search PATH, so the tool must
        // be given as a path.
        ASSERT_EQ(posix_spawn(&m_Pid, ORVEL_PLAYER_TOOL, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    // The player's window once it is viewable, 0 when none shows in time.
    ::Window FindPlayerWindow()
    {
        ::Window found = 0;
        WaitFor(
            [&]
            {
                // The tree is searched anew on each pass, since the player creates its window some
                // time after Spawn has returned.
                found = FindByName(DefaultRootWindow(m_X.display));
                XWindowAttributes attributes{};
                return found != 0 && XGetWindowAttributes(m_X.display, found, &attributes) != 0 &&
                       attributes.map_state == IsViewable;
            },
            30.0);
        return found;
    }
    // The exit status, or -1 when the player was still running after the bound.
    int Wait(double seconds = 60.0)
    {
        int status = 0;
        // With WNOHANG, waitpid answers 0 while the player runs and its pid once it has ended, so
        // the poll does not block past the bound.
        const bool ended = WaitFor([&] { return waitpid(m_Pid, &status, WNOHANG) == m_Pid; }, seconds);
        if (!ended)
            return -1;
        // The process has been reaped and its pid may be given to another, so TearDown must no
        // longer signal it. After a timeout m_Pid is kept, and TearDown ends the player.
        m_Pid = 0;
        // A death by signal is reported as the shell does it: SIGINT, number 2, gives 130. It
        // cannot be mistaken for a clean exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Signal(int number) const { kill(m_Pid, number); }
    // Reads the whole file afresh on each call, so it can be polled for lines still to come. A
    // file that cannot be opened reads as an empty string.
    std::string Read(const char* name) const
    {
        std::ifstream file(m_Folder + "/" + name);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    XDisplay m_X;

private:
    ::Window FindByName(::Window parent)
    {
        ::Window root = 0;
        ::Window parentOut = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_X.display, parent, &root, &parentOut, &children, &count) == 0)
            return 0;
        ::Window found = 0;
        // Goes depth first, each child's own name before its descendants, and stops at the first
        // match. The descent is needed because a window manager may put the player's window inside
        // a frame, where it is no longer a direct child of the root.
        for (unsigned i = 0; i < count && found == 0; ++i)
        {
            char* name = nullptr;
            if (XFetchName(m_X.display, children[i], &name) != 0 && name != nullptr)
            {
                if (std::strcmp(name, "orvel-player") == 0)
                    found = children[i];
                // Xlib allocates the name, so it is freed whether or not it matched.
                XFree(name);
            }
            if (found == 0)
                found = FindByName(children[i]);
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    std::string m_Folder;
    pid_t m_Pid = 0;
};

TEST_F(SdlWindowPlayerTest, AClickReachesTheScriptsAsFingerZero)
{
    // The frame limit lets the player end by itself, so Wait can expect status 0 without closing
    // the window.
    Spawn({"--window", "--frames", "120", "--size", "1136x640", "--quiet"});
    const ::Window window = FindPlayerWindow();
    ASSERT_NE(window, 0u) << Read("err.txt");
    const std::string click =
        "xdotool mousemove --sync --window " + std::to_string(window) + " 300 320 click 1";
    EXPECT_EQ(std::system(click.c_str()), 0);
    EXPECT_EQ(Wait(), 0) << Read("err.txt");
    const std::string log = Read("err.txt");
    // The click is at half the height, so y is 320 counted from either edge: 640 - 320 = 320. The
    // resize test below is the one that tells the directions apart.
    EXPECT_NE(log.find("touch 0 began at 300.0 320.0"), std::string::npos) << log;
    EXPECT_NE(log.find("window: OpenGL ES"), std::string::npos) << log;
    EXPECT_NE(Read("out.txt").find("frames: 120\n"), std::string::npos);
}

TEST_F(SdlWindowPlayerTest, AfterAResizeTheScriptsSeeTheNewScreen)
{
    Spawn({"--window", "--frames", "150", "--quiet"});
    const ::Window window = FindPlayerWindow();
    ASSERT_NE(window, 0u) << Read("err.txt");
    const std::string id = std::to_string(window);
    ASSERT_EQ(std::system(("xdotool windowsize --sync " + id + " 800 500").c_str()), 0);
    // --sync waits for the window's new size on the server, not for the player to have handled it.
    // The pause gives it some frames to do so before the click.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Script positions count from the bottom: 500 - 100.
    EXPECT_EQ(std::system(("xdotool mousemove --sync --window " + id + " 400 100 click 1").c_str()), 0);
    EXPECT_EQ(Wait(), 0) << Read("err.txt");
    const std::string log = Read("err.txt");
    EXPECT_NE(log.find("touch 0 began at 400.0 400.0"), std::string::npos) << log;
    EXPECT_NE(Read("out.txt").find("log errors: 0\n"), std::string::npos) << Read("out.txt");
}

TEST_F(SdlWindowPlayerTest, ClosingTheWindowSendsOnApplicationQuitAndExitsCleanly)
{
    // Without --frames the player has no frame limit here, so the end must come from the close
    // request.
    Spawn({"--window", "--quiet"});
    const ::Window window = FindPlayerWindow();
    ASSERT_NE(window, 0u) << Read("err.txt");
    SendDeleteWindow(m_X.display, window);
    EXPECT_EQ(Wait(), 0) << Read("err.txt");
    EXPECT_NE(Read("err.txt").find("heard OnApplicationQuit"), std::string::npos) << Read("err.txt");
}

TEST_F(SdlWindowPlayerTest, AStopSignalIsHeardWhileTheWindowHasLostTheFocus)
{
    Spawn({"--window", "--quiet"});
    const ::Window window = FindPlayerWindow();
    ASSERT_NE(window, 0u) << Read("err.txt");
    // As when Ctrl-C is typed into the terminal the player was started from.
    XSetInputFocus(m_X.display, window, RevertToPointerRoot, CurrentTime);
    // The focus is given first, so that taking it away afterwards is a real change the player is
    // told about.
    XSync(m_X.display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XSetInputFocus(m_X.display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(m_X.display, False);
    // The signal must come while the player is inactive, so this waits until its log says that it
    // has resigned.
    ASSERT_TRUE(WaitFor(
        [&] { return Read("err.txt").find("applicationWillResignActive") != std::string::npos; }, 10.0))
        << Read("err.txt");
    Signal(SIGINT);
    // Status 0 shows that the signal was handled: SIGINT's default action would give 130, and an
    // unheard signal would give -1 after 5 seconds.
    EXPECT_EQ(Wait(5.0), 0) << "no frames run while inactive; the signal is still heard\n" << Read("err.txt");
    EXPECT_NE(Read("err.txt").find("heard OnApplicationQuit"), std::string::npos) << Read("err.txt");
    EXPECT_NE(Read("out.txt").find("objects left: 0\n"), std::string::npos) << Read("out.txt");
}

TEST(PlayerWindowOptionTest, WindowWithoutADisplayIsAStartupFailureOfOneLine)
{
    // Named per process: other test runs may be doing the same at once.
    const std::string errors = "/tmp/orvel-no-display-" + std::to_string(getpid()) + ".txt";
    // env removes the variables for the player alone, so this process keeps its own display.
    // Standard output is dropped and only the error text is kept.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 '") +
                                ORVEL_PLAYER_TOOL + "' --window --frames 1 >/dev/null 2>'" + errors + "'";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::ifstream file(errors);
    std::ostringstream text;
    text << file.rdbuf();
    std::remove(errors.c_str());
    // The whole text is compared, so a second line or any other message fails the test too.
    EXPECT_EQ(text.str(), "orvel-player: cannot open a window: x11 not available\n");
}

TEST(PlayerWindowOptionTest, AnInputScriptPlaysInAWindowToo)
{
    const std::string script = "/tmp/orvel-window-input-" + std::to_string(getpid()) + ".txt";
    const std::string log = script + ".log";
    {
        // The inner scope closes the file, which writes it out before the player opens it.
        std::ofstream file(script);
        file << "3 touch 0 down 100 200\n4 touch 0 up 100 200\n";
    }
    // SDL's offscreen driver: a window nobody sees, asked for by name.
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen '") + ORVEL_PLAYER_TOOL +
                                "' --window --frames 10 --quiet --input '" + script + "' >/dev/null 2>'" +
                                log + "'";
    const int raw = std::system(command.c_str());
    std::ifstream file(log);
    std::ostringstream text;
    text << file.rdbuf();
    // Both files are removed before the first assertion that can leave the test, so a failure does
    // not leave them in /tmp.
    std::remove(script.c_str());
    std::remove(log.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << text.str();
    EXPECT_NE(text.str().find("window: OpenGL ES"), std::string::npos) << text.str();
    // The input script counts y from the top and the logged position from the bottom: 640 - 200 =
    // 440. This depends on the player's window being 640 high when no --size is given.
    EXPECT_NE(text.str().find("touch 0 began at 100.0 440.0"), std::string::npos) << text.str();
}
} // namespace
