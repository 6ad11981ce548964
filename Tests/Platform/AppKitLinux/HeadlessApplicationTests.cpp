/*
 * Runs whole applications on the headless back end and checks what reaches them: launch calls,
 * display link ticks, scripted touches, keys, acceleration and game pads. In the application tests
 * a delegate opens a window with a view that logs its input, then adds a display link; each tick
 * delivers the frame's input, calls an optional hook, notes the time and in the end stops the run
 * loop. Window touches, version comparison, pads and the Metal device are checked without that
 * loop. The run loop, the screen, the motion manager and the version flags are shared by the
 * process, so tests set up or put back what they rely on.
 */
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/DisplayLink.h"
#include "Platform/AppKitLinux/GameController.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/MotionManager.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/AppKitLinux/Window.h"
#include "Platform/ElapsedTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace appkit;

// A view that writes down what reaches it, with the frame it arrived before.
class RecordingView : public View
{
public:
    using View::View;
    void TouchesBegan(const TouchSet& t, const TouchEvent& e) override { Record("began", t, e); }
    void TouchesMoved(const TouchSet& t, const TouchEvent& e) override { Record("moved", t, e); }
    void TouchesEnded(const TouchSet& t, const TouchEvent& e) override { Record("ended", t, e); }
    void TouchesCancelled(const TouchSet& t, const TouchEvent& e) override { Record("cancelled", t, e); }
    void PressBegan(const std::string& name) override { log.push_back(Frame() + " key down " + name); }
    void PressEnded(const std::string& name) override { log.push_back(Frame() + " key up " + name); }

    std::vector<std::string> log;
    std::vector<const Touch*> identities;

private:
    static std::string Frame() { return std::to_string(RunLoop::Main().GetFrameCount()); }
    // Logs the first touch of the set, in this view's coordinates cut to whole numbers, with the
    // count of all touches in the event. The address is kept only to compare identities. Key
    // presses add to the log but not to identities, so the two lists do not share indices.
    void Record(const char* what, const TouchSet& touches, const TouchEvent& event)
    {
        const Point p = touches[0]->LocationInView(this);
        log.push_back(Frame() + " " + what + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) +
                      " of " + std::to_string(event.allTouches.size()));
        identities.push_back(touches[0].get());
    }
};

class ViewControllerOf : public ViewController
{
public:
    explicit ViewControllerOf(std::unique_ptr<View> view) { SetView(std::move(view)); }
};

// Launches a window with a recording view, ticks a display link of the
// given interval for a number of ticks, then stops.
class TickingDelegate : public ApplicationDelegate
{
public:
    TickingDelegate(int32_t interval, int ticks) : m_Interval(interval), m_Ticks(ticks) {}

    bool DidFinishLaunching(const LaunchOptions&) override
    {
        calls.push_back("launch");
        window = std::make_unique<Window>(Screen::Main());
        auto view = std::make_unique<RecordingView>(Screen::Main().GetBounds());
        // Taken before the view moves into its controller. The window is a member, so the pointer
        // can still be read after the run, as long as the delegate lives.
        recording = view.get();
        window->SetRootViewController(std::make_unique<ViewControllerOf>(std::move(view)));
        window->MakeKeyAndVisible();
        return true;
    }
    void DidBecomeActive() override
    {
        calls.push_back("active");
        // The link is added one turn after activation, at refresh 1, so refresh 2 is the earliest
        // that can tick.
        RunLoop::Main().PerformOnNextTurn(
            [this]
            {
                calls.push_back("next turn at " + std::to_string(GetElapsedSeconds()));
                link = std::make_unique<DisplayLink>([this] { Tick(); });
                link->SetFrameInterval(m_Interval);
                link->AddToRunLoop(RunLoop::Main());
            });
    }
    void WillTerminate() override { calls.push_back("terminate"); }

    std::vector<std::string> calls;
    std::vector<double> tickTimes;
    std::unique_ptr<Window> window;
    std::unique_ptr<DisplayLink> link;
    RecordingView* recording = nullptr;
    // Called at each tick, after the frame's input.
    std::function<void()> afterInput;

private:
    // This application's frames are the ticks.
    void Tick()
    {
        // Input goes first, so that the hook and whatever else the tick does see the state of this
        // very frame.
        Application::Shared().GetBackend()->DeliverInput(RunLoop::Main().GetFrameCount(), *window);
        if (afterInput)
            afterInput();
        tickTimes.push_back(GetElapsedSeconds());
        // Compared for equality as the list grows by one a tick, so the number of ticks must be at
        // least 1 for the run to stop.
        if (int(tickTimes.size()) == m_Ticks)
            RunLoop::Main().Stop();
    }
    int32_t m_Interval;
    int m_Ticks;
};

// A 320 by 480 screen at scale 2 with the given input script; the default empty script has no
// events. A script that does not parse fails the calling test with the parser's message.
HeadlessBackend::Config Config(const char* script = "")
{
    HeadlessBackend::Config config;
    config.screenSize = {320.0f, 480.0f};
    config.screenScale = 2.0f;
    std::string error;
    EXPECT_TRUE(ParseInputScript(script, config.input, error)) << error;
    return config;
}

TEST(HeadlessApplicationTest, TheDisplayLinkTicksOnTheVirtualClock)
{
    struct Case
    {
        int32_t interval;
        std::vector<double> times;
    };
    // Work queued at launch runs at refresh 1; a link added then first fires
    // at the next refresh its interval allows.
    const Case cases[] = {
        {1, {2.0 / 60, 3.0 / 60, 4.0 / 60}},
        {2, {2.0 / 60, 4.0 / 60, 6.0 / 60}},
        {3, {3.0 / 60, 6.0 / 60, 9.0 / 60}},
    };
    for (const Case& c : cases)
    {
        TickingDelegate delegate(c.interval, 3);
        HeadlessBackend backend(Config());
        EXPECT_EQ(ApplicationMain(0, nullptr, delegate, backend), 0);
        // Compared exactly: the virtual clock must give the same doubles as n / 60. Ticks fall on
        // multiples of the interval and are not counted from when the link was added, so interval
        // 3, added at refresh 1, ticks at 3 and not at 4.
        EXPECT_EQ(delegate.tickTimes, c.times) << "interval " << c.interval;
        ASSERT_EQ(delegate.calls.size(), 4u);
        EXPECT_EQ(delegate.calls[0], "launch");
        EXPECT_EQ(delegate.calls[1], "active");
        EXPECT_EQ(delegate.calls[2], "next turn at " + std::to_string(1.0 / 60));
        EXPECT_EQ(delegate.calls[3], "terminate");
    }
}

TEST(HeadlessApplicationTest, TheMachineClockComesBackAfterTheRun)
{
    TickingDelegate delegate(1, 1);
    HeadlessBackend backend(Config());
    ApplicationMain(0, nullptr, delegate, backend);
    const double before = GetElapsedSeconds();
    EXPECT_GT(before, 0.0);
    // The one tick was at 2/60 s on the virtual clock. A different reading after the run shows
    // that GetElapsedSeconds no longer answers from it.
    EXPECT_NE(before, delegate.tickTimes[0]);
}

TEST(HeadlessApplicationTest, ScriptedInputArrivesBeforeTheTickOfItsFrame)
{
    TickingDelegate delegate(1, 4);
    HeadlessBackend backend(Config("2 touch 0 down 10 20\n"
                                   "2 touch 1 down 30 40\n"
                                   "3 touch 0 move 15 20\n"
                                   "3 key down a\n"
                                   "4 touch 0 up 15 20\n"
                                   "4 key up a\n"
                                   "9 touch 1 up 1 1\n"));
    ApplicationMain(0, nullptr, delegate, backend);
    const std::vector<std::string> expected = {
        "2 began 10,20 of 1", "2 began 30,40 of 2", "3 moved 15,20 of 2",
        "3 key down a",       "4 ended 15,20 of 2", "4 key up a",
    };
    // The count after "of" covers fingers that did not change: finger 0 moves while finger 1
    // rests, hence 2. A lifting finger is still counted in its own event.
    EXPECT_EQ(delegate.recording->log, expected);
    // A finger keeps one touch object from landing to lifting.
    EXPECT_EQ(delegate.recording->identities[0], delegate.recording->identities[2]);
    // Index 3 is the lift: the key press between the move and the lift is in the log but has no
    // identity.
    EXPECT_EQ(delegate.recording->identities[0], delegate.recording->identities[3]);
    EXPECT_NE(delegate.recording->identities[0], delegate.recording->identities[1]);
    // The four ticks are frames 2 to 5, so the line for frame 9 stays undelivered.
    EXPECT_EQ(backend.GetPendingInputCount(), 1u);
}

// A frame's accelerometer samples are handled before its tick, however slow the handler on the sample
// thread, so that a headless run reads the same acceleration in the same frame every time.
TEST(HeadlessApplicationThreadedTest, ScriptedAccelerationIsHandledBeforeTheTickOfItsFrame)
{
    TickingDelegate delegate(1, 4);
    HeadlessBackend backend(Config("2 accel 0 0 -1\n"
                                   "3 accel 1 0 -1\n"
                                   "3 accel 2 0 -1\n"));
    std::atomic<int> handled{0};
    MotionManager::Shared().StartAccelerometerUpdates(
        [&](const AccelerometerSample&)
        {
            // The count goes up only after the sleep, so a tick that did not wait for the handler
            // would read a smaller number.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++handled;
        },
        0.1f);
    std::vector<int> counts;
    delegate.afterInput = [&] { counts.push_back(handled.load()); };
    ApplicationMain(0, nullptr, delegate, backend);
    // The manager is shared and outlives the test, while the handler refers to a local counter, so
    // it must be stopped before the counter goes away.
    MotionManager::Shared().StopAccelerometerUpdates();
    // The requested interval of 0.1 s is six frames long, yet three samples from two frames are
    // counted: scripted samples are not thinned out to the interval.
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 3, 3}));
}

TEST(WindowTest, TouchesGoToTheViewTheyLandedOnInItsCoordinates)
{
    Screen::Main().Configure({320.0f, 480.0f}, 1.0f);
    Window window(Screen::Main());
    auto root = std::make_unique<RecordingView>(Screen::Main().GetBounds());
    RecordingView* child = static_cast<RecordingView*>(
        root->AddSubview(std::make_unique<RecordingView>(Rect{{100.0f, 100.0f}, {50.0f, 50.0f}})));
    // Kept, like the child's pointer, because ownership moves into the window on the next line.
    RecordingView* rootView = root.get();
    window.SetRootViewController(std::make_unique<ViewControllerOf>(std::move(root)));

    // The child's corner is at (100, 100), so (110, 120) is logged as 10,20. The later points at
    // (300, 300) lie outside it and still come to the child, as 200,200.
    EXPECT_TRUE(window.SendTouch(0, TouchPhase::kBegan, {110.0f, 120.0f}, 1.0));
    EXPECT_TRUE(
        window.SendTouch(0, TouchPhase::kMoved, {300.0f, 300.0f}, 1.1)); // leaves the child: still its touch
    EXPECT_FALSE(window.SendTouch(0, TouchPhase::kBegan, {5.0f, 5.0f}, 1.2)); // already down
    EXPECT_FALSE(window.SendTouch(7, TouchPhase::kMoved, {5.0f, 5.0f}, 1.2)); // never landed
    EXPECT_TRUE(window.SendTouch(0, TouchPhase::kEnded, {300.0f, 300.0f}, 1.3));
    EXPECT_EQ(window.GetActiveTouchCount(), 0u);
    EXPECT_TRUE(rootView->log.empty());
    ASSERT_EQ(child->log.size(), 3u);
    // substr(2) drops the frame number and its blank, which holds as long as the run loop's count
    // has one digit.
    EXPECT_EQ(child->log[0].substr(2), "began 10,20 of 1");
    EXPECT_EQ(child->log[1].substr(2), "moved 200,200 of 1");
    EXPECT_EQ(child->log[2].substr(2), "ended 200,200 of 1");
}

TEST(SystemVersionTest, VersionsCompareNumberByNumber)
{
    EXPECT_EQ(CompareVersionsNumerically("9.1", "9.1"), 0);
    // As plain text "10.0" would sort before "9.1". In the next pair a missing part counts as 0,
    // and in the last the second number decides before the third is looked at.
    EXPECT_EQ(CompareVersionsNumerically("10.0", "9.1"), 1);
    EXPECT_EQ(CompareVersionsNumerically("8", "8.0"), 0);
    EXPECT_EQ(CompareVersionsNumerically("8.0.1", "8.1"), -1);
    ComputeSystemVersionFlags("8.0");
    EXPECT_TRUE(GetSystemVersionFlags().atLeast8_0);
    EXPECT_FALSE(GetSystemVersionFlags().atLeast8_1);
    // Puts the flags back to the default version, so that tests run later do not see 8.0.
    ComputeSystemVersionFlags();
    EXPECT_TRUE(GetSystemVersionFlags().atLeast9_1);
}
} // namespace

TEST(HeadlessApplicationTest, ScriptedPadsAreTheControllersWhileTheBackEndRuns)
{
    HeadlessBackend backend(Config("1 pad 2 connect\n"
                                   "1 pad 1 down a\n" // not connected: nothing
                                   "2 pad 2 down a\n"
                                   "2 pad 2 stick left 0.5 -1\n"
                                   "3 pad 2 down start\n"
                                   "3 pad 2 down start\n"
                                   "3 pad 2 up a\n"
                                   "4 pad 2 disconnect\n"));
    EXPECT_TRUE(GetGameControllers().empty());
    backend.Start();
    Window window(Screen::Main());
    backend.DeliverInput(1, window);
    // The list holds plain pointers. The test reads through them up to frame 3 and not after the
    // disconnect in frame 4.
    std::vector<GameController*> pads = GetGameControllers();
    ASSERT_EQ(pads.size(), 1u);
    int pauses = 0;
    pads[0]->pausedHandler = [&pauses](GameController&) { ++pauses; };
    backend.DeliverInput(2, window);
    EXPECT_TRUE(pads[0]->extendedGamepad->buttonA.pressed);
    EXPECT_EQ(pads[0]->extendedGamepad->leftThumbstick.y, -1.0f);
    backend.DeliverInput(3, window);
    // "start" goes down twice with no release between, and the handler runs for each line, not
    // only when the state changes.
    EXPECT_EQ(pauses, 2);
    EXPECT_FALSE(pads[0]->extendedGamepad->buttonA.pressed);
    backend.DeliverInput(4, window);
    EXPECT_TRUE(GetGameControllers().empty());
    backend.Stop();

    InputScript script;
    std::string error;
    // One bad part a line: the pad number, the button name, a stick value of 2, the stick's name,
    // and last a line with no action.
    for (const char* bad : {"1 pad 5 connect", "1 pad 1 down select", "1 pad 1 stick left 2 0",
                            "1 pad 1 stick up 0 0", "1 pad 1"})
        EXPECT_FALSE(ParseInputScript(bad, script, error)) << bad;
}

TEST(HeadlessApplicationTest, MetalExistsOnlyWhenTheConfigurationAsksForIt)
{
    // Measured against the count at the start, not zero, as objects from elsewhere in the process
    // may be alive.
    const int64_t liveAtStart = mtl::LiveObjectCount();
    for (bool metal : {false, true})
    {
        SCOPED_TRACE(metal ? "metal" : "no metal");
        HeadlessBackend::Config config = Config();
        // The inner scope destroys the back end, and with it the device, before the live objects
        // are counted again.
        config.metal = metal;
        {
            HeadlessBackend backend(config);
            EXPECT_EQ(backend.GetMetalDevice(), nullptr);
            EXPECT_EQ(backend.CreateMetalDevice(), metal);
            EXPECT_EQ(backend.GetMetalDevice() != nullptr, metal);
            // Asking again keeps the same device.
            mtl::Device* first = backend.GetMetalDevice();
            backend.CreateMetalDevice();
            // Also holds without Metal, where both pointers are null: asking twice does not bring
            // a device into being.
            EXPECT_EQ(backend.GetMetalDevice(), first);
        }
        EXPECT_EQ(mtl::LiveObjectCount(), liveAtStart);
    }
}
