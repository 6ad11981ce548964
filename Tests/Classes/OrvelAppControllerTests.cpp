/*
 * Runs the application shell on a headless back end with a recording host in the engine's place,
 * and compares the calls the engine gets with those that launch, pausing, quitting and failed
 * steps should give. The fixture's Run starts ApplicationMain, counts frames through the
 * controller's observer and stops the main run loop at the wanted number, so control returns to
 * the test after termination. Tests step into a run from that observer, from work it queues for
 * the next turn, or from the host's duringFrame hook. Shell state, the chosen rendering API and
 * the notification store are global and outlive a single run.
 */
#include "Tests/Classes/RecordingHost.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include "Classes/OrvelAppController.h"
#include "Classes/OrvelView.h"
#include "Classes/ProcessEntry.h"
#include "Classes/ShellState.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/NotificationCenter.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Runtime/Platform/iOS/Notifications.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using Calls = std::vector<std::string>;
// The calls of one whole frame, in order. A frame in which the engine quits breaks off before
// endFrame.
const Calls kFrame = {"updateInput", "beginFrame", "runFrame", "endFrame"};

Calls Join(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class OrvelAppControllerTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        appkit::ComputeSystemVersionFlags();
        m_Config.screenSize = {1136.0f, 640.0f};
        m_Host.requestedOrientation = 3;
    }

    // Runs the application until the shell has run `frames` engine frames.
    void Run(uint64_t frames, std::function<void(uint64_t)> afterFrame = {})
    {
        appkit::HeadlessBackend backend(m_Config);
        m_Controller.SetQuitHandler([] { appkit::RunLoop::Main().Stop(); });
        m_Controller.SetFrameObserver(
            [&, frames]
            {
                // The hook runs before the count is checked, so it is called for the last frame
                // too: with Run(4) it gets 1, 2, 3 and 4, and the stop follows its call for 4.
                const uint64_t done = m_Controller.GetFrameStatistics().frames;
                if (afterFrame)
                    afterFrame(done);
                if (done >= frames)
                    appkit::RunLoop::Main().Stop();
            });
        appkit::ApplicationMain(0, nullptr, m_Controller, backend);
        m_Presents = backend.GetPresentCount();
    }

    appkit::HeadlessBackend::Config m_Config;
    RecordingHost m_Host;
    OrvelAppController m_Controller;
    uint64_t m_Presents = 0;
};

TEST_F(OrvelAppControllerTest, LaunchStartsTheEngineInStagesAndPacesFrames)
{
    Run(3);
    // Of the three frames only the last comes after the focus, and it ends Run(3). The whole list
    // is compared, so a call too many or out of place fails as well.
    const Calls expected = Join({
        {"initEngine", "selectRenderingAPIs", "screenSize 1136x640 1"},
        // The keyboard's two toolbars keep their touches from the engine.
        {"addTouchPassView 0", "addTouchPassView 0"},
        // The first activation's next turn: graphics, the displays the
        // engine lists, first scene, the game view joins the window (laid
        // out), its hidden first frame and a repaint, focus.
        {"initGraphics", "updateDisplayList", "start", "screenSize 1136x640 3"},
        kFrame,
        kFrame,
        {"focus 1"},
        kFrame,
        {"cleanup"},
    });
    EXPECT_EQ(m_Host.calls, expected);
    EXPECT_EQ(OrvelSelectedRenderingAPI(), kRenderingAPIOpenGLES2);
    EXPECT_TRUE(GetShellState().engineReady);
    const Calls printed = ConsoleTexts();
    EXPECT_EQ(printed.front(), "-> applicationDidFinishLaunching()\n");
    EXPECT_EQ(printed[1], "-> applicationDidBecomeActive()\n");
    EXPECT_EQ(printed.back(), "-> applicationWillTerminate()\n");
}

TEST_F(OrvelAppControllerTest, TheProcessEntryInstallsItsLogHookThenHandsTheCommandLineOver)
{
    appkit::HeadlessBackend backend(m_Config);
    m_Controller.SetFrameObserver([] { appkit::RunLoop::Main().Stop(); });
    ShellLogOptions options;
    options.deterministic = true;
    char name[] = "orvel-player";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(OrvelMain(1, argv, backend, m_Controller, options), 0);
    // OrvelMain has put its own print hook in place, so the capture's hook goes back in before the
    // rest of the test and the tear-down.
    SetConsolePrintHook(&LogCapture::ConsoleHook);
    ASSERT_GE(m_Host.calls.size(), 3u);
    EXPECT_EQ(m_Host.calls[0], "setLogCallback");
    EXPECT_EQ(m_Host.calls[1], "initCommandLine");
    EXPECT_EQ(m_Host.calls[2], "initEngine");
}

// Becomes active twice before the engine is ready, as when the user switches
// away and back during the launch.
class TwiceActiveController : public OrvelAppController
{
public:
    void DidBecomeActive() override
    {
        OrvelAppController::DidBecomeActive();
        OrvelAppController::DidBecomeActive();
    }
};

TEST_F(OrvelAppControllerTest, OnlyTheFirstActivationSchedulesTheGraphicsStart)
{
    TwiceActiveController controller;
    appkit::HeadlessBackend backend(m_Config);
    controller.SetFrameObserver([] { appkit::RunLoop::Main().Stop(); });
    appkit::ApplicationMain(0, nullptr, controller, backend);
    // Both activations come before the engine is ready, so one start must serve them both. Focus
    // is still given once, although the first frame has already asked the loop to stop.
    EXPECT_EQ(m_Host.Count("initGraphics"), 1u);
    EXPECT_EQ(m_Host.Count("start"), 1u);
    EXPECT_EQ(m_Host.Count("focus 1"), 1u) << "no focus before the engine is ready";
    for (const LogCapture::Entry& entry : m_Capture.entries)
        EXPECT_NE(entry.type, kLogTypeAssert) << entry.message;
}

TEST_F(OrvelAppControllerTest, AStopAfterTheHiddenFirstFrameEndsTheRunWithIt)
{
    // Start-up normally runs a repaint straight after the hidden frame; a stop asked for in the
    // hidden frame must keep that second frame from running. The host's count and the controller's
    // own have to agree.
    Run(1);
    EXPECT_EQ(m_Host.frames, 1);
    EXPECT_EQ(m_Controller.GetFrameStatistics().frames, 1u);
}

TEST_F(OrvelAppControllerTest, AFailedStartUpStepEndsTheRunLoopAndTerminatesInOrder)
{
    struct Case
    {
        const char* step;
        Calls tail; // from the failing step on
    };
    // Each tail starts at the failing step and goes straight to cleanup, so nothing that follows
    // the step in a normal launch is called. When start fails, graphics are up already, yet no
    // frame runs.
    const Case cases[] = {
        // Nothing is built for a window once the engine cannot start.
        {"initEngine", {"initEngine", "cleanup"}},
        {"initGraphics", {"initGraphics", "cleanup"}},
        {"start", {"start", "cleanup"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        RecordingHost& host = m_Host;
        host.calls.clear();
        host.failingStep = c.step;
        OrvelAppController controller;
        appkit::HeadlessBackend backend(m_Config);
        controller.SetFrameObserver([] { appkit::RunLoop::Main().Stop(); });
        ShellLogOptions options;
        char name[] = "orvel-player";
        char* argv[] = {name, nullptr};
        // The process goes on: the entry answers the failure.
        EXPECT_EQ(OrvelMain(1, argv, backend, controller, options), 1);
        SetConsolePrintHook(&LogCapture::ConsoleHook);
        EXPECT_TRUE(controller.StartupFailed());
        EXPECT_EQ(host.frames, 0);
        EXPECT_EQ(host.From(c.step), c.tail);
        EXPECT_EQ(host.Count("focus 1"), 0u);
        EXPECT_EQ(controller.GetDisplayLink(), nullptr);
    }
}

TEST_F(OrvelAppControllerTest, AQuitDuringAFrameEndsTheRunAfterItAndCleansUpOnce)
{
    // Host frames count from 1, so the quit falls in the third runFrame, and the limit of 10 given
    // to Run is not reached.
    m_Host.duringFrame = [](int frame)
    {
        if (frame == 3)
            RecordingHost::QuitLikeTheEngine();
    };
    Run(10);
    EXPECT_EQ(m_Host.frames, 3);
    EXPECT_EQ(m_Host.Count("cleanup"), 1u);
    // The quitting frame stops where the engine shut down.
    const Calls tail = {"updateInput", "beginFrame", "runFrame", "cleanup"};
    // endFrame is missing because the cleanup happens inside runFrame. The termination that
    // follows must not clean up again, hence the count of one above.
    EXPECT_EQ(Calls(m_Host.calls.end() - 4, m_Host.calls.end()), tail);
    EXPECT_TRUE(GetShellState().inactive);
    EXPECT_EQ(ConsoleTexts().back(), "-> applicationWillTerminate()\n");
}

TEST_F(OrvelAppControllerTest, WithoutAQuitHandlerAQuitEndsTheRunLoopAndTheProcessGoesOn)
{
    m_Host.duringFrame = [](int frame)
    {
        if (frame == 3)
            RecordingHost::QuitLikeTheEngine();
    };
    appkit::HeadlessBackend backend(m_Config);
    // Neither a quit handler nor a frame observer is set, so the engine's quit alone has to end
    // the loop; that this call returns at all is part of the check.
    appkit::ApplicationMain(0, nullptr, m_Controller, backend);
    EXPECT_EQ(m_Host.frames, 3);
    EXPECT_EQ(m_Host.Count("cleanup"), 1u);
    EXPECT_EQ(ConsoleTexts().back(), "-> applicationWillTerminate()\n");
}

TEST_F(OrvelAppControllerTest, ResigningPausesAfterOneMoreFrameAndBecomingActiveResumes)
{
    bool snapshotShown = false;
    Run(4,
        [this, &snapshotShown](uint64_t frame)
        {
            // Frame 2 is the repaint within start-up, before focus is given, so the work is queued
            // for the next turn instead of done at once. Resigning and becoming active are queued
            // one behind the other.
            if (frame != 2)
                return;
            appkit::RunLoop::Main().PerformOnNextTurn(
                [this, &snapshotShown]
                {
                    appkit::Application::Shared().ResignActive();
                    // Looked up as soon as ResignActive returns, because becoming active takes the
                    // snapshot away. The width test makes sure that it covers the game view from
                    // side to side.
                    const appkit::View* snapshot = m_Controller.GetSnapshotView();
                    snapshotShown = snapshot != nullptr &&
                                    snapshot->GetSuperview() == m_Controller.GetOrvelView() &&
                                    snapshot->GetFrame().size.width ==
                                        m_Controller.GetOrvelView()->GetBounds().size.width;
                });
            appkit::RunLoop::Main().PerformOnNextTurn([] { appkit::Application::Shared().BecomeActive(); });
        });
    EXPECT_TRUE(snapshotShown) << "the inactive application shows a snapshot over the game view";
    EXPECT_EQ(m_Controller.GetSnapshotView(), nullptr);
    EXPECT_TRUE(m_Controller.GetOrvelView()->GetSubviews().empty()) << "becoming active removed it";
    // Two frames ran at launch, one more runs before setPaused 1 and one after the return, which
    // makes the 4 given to Run.
    const Calls expected = Join({
        {"focus 0", "willResignActive"},
        kFrame,
        {"setPaused 1", "setPaused 0", "didBecomeActive", "focus 1"},
        kFrame,
        {"cleanup"},
    });
    EXPECT_EQ(m_Host.From("focus 0"), expected);
}

TEST_F(OrvelAppControllerTest, InTheBackgroundBehaviourTheEngineKeepsRunning)
{
    m_Host.backgroundBehavior = 2;
    Run(4,
        [](uint64_t frame)
        {
            if (frame != 2)
                return;
            appkit::RunLoop::Main().PerformOnNextTurn(
                []
                {
                    appkit::Application::Shared().ResignActive();
                    // A turn later, with a display-link tick in between.
                    appkit::RunLoop::Main().PerformOnNextTurn([] { appkit::RunLoop::Main().Stop(); });
                });
        });
    EXPECT_EQ(m_Host.Count("willResignActive"), 0u);
    EXPECT_EQ(m_Host.Count("setPaused 1"), 0u);
    EXPECT_EQ(m_Host.Count("focus 0"), 1u);
    EXPECT_TRUE(GetShellState().inactive);
    EXPECT_EQ(m_Host.frames, 2); // inactive: the display link repaints nothing more
}

TEST_F(OrvelAppControllerTest, TheHiddenFirstFrameIsNotPresented)
{
    m_Host.duringFrame = [](int) { ShellNotifyPresent(nullptr); };
    Run(4);
    EXPECT_EQ(m_Host.frames, 4);
    // Each frame asks for one present, so 4 frames would give 4; the one missing is the hidden
    // frame's.
    EXPECT_EQ(m_Presents, 3u);
}

TEST_F(OrvelAppControllerTest, APausedEngineRunsNoFrame)
{
    // Two separate brakes, tried one after the other: first the engine's own pause holds back
    // Repaint, then the pause is lifted and the shell's inactive flag is set for the display
    // link's repaint.
    m_Host.paused = true;
    m_Controller.Repaint();
    GetShellState().inactive = true;
    m_Host.paused = false;
    m_Controller.CreateDisplayLink();
    m_Controller.RepaintDisplayLink();
    EXPECT_EQ(m_Host.frames, 0);
    EXPECT_FALSE(m_Controller.GetDisplayLink()->IsPaused());
}

TEST_F(OrvelAppControllerTest, TheFrameIntervalIsAWholeNumberOfRefreshes)
{
    // The interval is 60 divided by the rate, rounded down and at least 1: 25 gives 2.4 and so 2,
    // 31 gives 1.9 and so 1, 120 gives 0.5 and so 1. In these cases waiting for input goes with an
    // interval of 1.
    struct Case
    {
        int targetRate;
        int32_t interval;
        bool inputWait;
    };
    // The engine hands 30 for "no target" (-1); the shell also clamps.
    const Case cases[] = {{30, 2, false}, {-1, 2, false}, {60, 1, true},  {120, 1, true},
                          {25, 2, false}, {20, 3, false}, {15, 4, false}, {31, 1, true}};
    for (const Case& c : cases)
    {
        m_Host.targetFrameRate = c.targetRate;
        m_Controller.CreateDisplayLink();
        EXPECT_EQ(m_Controller.GetDisplayLink()->GetFrameInterval(), c.interval) << c.targetRate;
        EXPECT_EQ(m_Controller.WaitsForInput(), c.inputWait) << c.targetRate;
    }
    // These act on the link that exists already. A rate of 10 gives 60 / 10 = 6, while 0.5, below
    // one frame a second, gives 1 and not the 120 that the division would yield.
    const std::pair<float, int32_t> changes[] = {{60.0f, 1}, {25.0f, 2}, {0.5f, 1}, {200.0f, 1}, {10.0f, 6}};
    for (const auto& [rate, interval] : changes)
    {
        m_Controller.CallbackFramerateChange(rate);
        EXPECT_EQ(m_Controller.GetDisplayLink()->GetFrameInterval(), interval) << rate;
    }
}

TEST_F(OrvelAppControllerTest, TheRenderingAPIIsTheFirstCandidateThatWorks)
{
    // Candidates are tried in the order given, and a later success leaves no failure text: 7 then
    // 3 selects 3 with none, while 7 then 4 selects 0 and joins both reasons in that order.
    struct Case
    {
        std::vector<int> candidates;
        int selected;
        std::string failure; // why none was chosen
    };
    // The headless back end makes OpenGL ES contexts of either version and has no Metal.
    const Case cases[] = {
        {{4, 2}, 2, ""},
        {{3, 2}, 3, ""},
        {{4}, 0, "Metal is off in this headless run"},
        {{}, 0, "no graphics API is a candidate"},
        {{7, 3}, 3, ""},
        {{7, 4}, 0, "graphics API 7 is not supported on this system; Metal is off in this headless run"}};
    for (const Case& c : cases)
    {
        RecordingHost& host = m_Host;
        host.renderingAPIs = c.candidates;
        // The selection and the shell state are global and would otherwise carry over from the
        // case before.
        ResetSelectedRenderingAPI();
        GetShellState().Reset();
        appkit::HeadlessBackend backend(m_Config);
        m_Controller.SetFrameObserver([] { appkit::RunLoop::Main().Stop(); });
        appkit::ApplicationMain(0, nullptr, m_Controller, backend);
        EXPECT_EQ(OrvelSelectedRenderingAPI(), c.selected);
        EXPECT_EQ(OrvelRenderingAPIFailure(), c.failure);
    }
}

TEST_F(OrvelAppControllerTest, NotificationsArePostedWithWhatWasReceived)
{
    std::vector<appkit::Notification> seen;
    auto token = appkit::NotificationCenter::Default().AddObserver("", [&seen](const appkit::Notification& n)
                                                                   { seen.push_back(n); });
    int handlerCalls = 0;
    int32_t fetchResult = -1;
    m_Controller.DidReceiveRemoteNotificationWithHandler(std::string("payload"),
                                                         [&](int32_t result)
                                                         {
                                                             ++handlerCalls;
                                                             fetchResult = result;
                                                         });
    // An empty handler must be left uncalled, so the count stays at 1 for the two notifications.
    m_Controller.DidReceiveRemoteNotificationWithHandler(std::string("second"), {});
    m_Controller.DidRegisterForRemoteNotifications(std::string("token"));
    EXPECT_TRUE(m_Controller.OpenURL("orvel://level/2", {}, {}));
    // The observer writes to the local seen and the default center outlives this test, so it has
    // to go before seen does.
    appkit::NotificationCenter::Default().RemoveObserver(token);

    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(fetchResult, 1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].name, kOrvelDidReceiveRemoteNotification);
    EXPECT_EQ(std::any_cast<std::string>(seen[0].userInfo), "payload");
    EXPECT_EQ(seen[2].name, kOrvelDidRegisterForRemoteNotificationsWithDeviceToken);
    EXPECT_EQ(std::any_cast<std::string>(seen[2].userInfo), "token");
    EXPECT_EQ(seen[3].name, kOrvelOnOpenURL);
    const auto info = std::any_cast<std::map<std::string, std::any>>(seen[3].userInfo);
    // The two empty arguments of OpenURL add no entries of their own.
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(info.at("url")), "orvel://level/2");
}

TEST_F(OrvelAppControllerTest, ScriptedNotificationsReachTheStoreThroughTheController)
{
    ClearReceivedNotifications();
    std::string error;
    // Each script line starts with the time at which it is due: the remote line has 10 and must be
    // missing at frame 9, and Run(14) goes on long enough for the lines marked 10 to 12 to arrive.
    ASSERT_TRUE(
        appkit::ParseInputScript("0 local {\"alertBody\": \"launched\", \"applicationIconBadgeNumber\": 2}\n"
                                 "10 remote {\"aps\": {\"alert\": \"Hi\", \"badge\": 3}, \"k\": 5}\n"
                                 "11 token 00ff10\n"
                                 "12 regerror\n",
                                 m_Config.input, error))
        << error;
    size_t storedAtFrame9 = 0;
    Run(14,
        [&](uint64_t frame)
        {
            if (frame == 9)
                storedAtFrame9 = GetReceivedNotifications().remote.size();
        });

    const ReceivedNotifications& store = GetReceivedNotifications();
    EXPECT_EQ(storedAtFrame9, 0u);
    ASSERT_EQ(store.local.size(), 1u);
    EXPECT_EQ(store.local[0].notification->alertBody, "launched");
    EXPECT_EQ(store.local[0].notification->applicationIconBadgeNumber, 2);
    ASSERT_EQ(store.remote.size(), 1u);
    const RemoteNotificationRecord& remote = store.remote[0];
    EXPECT_EQ(remote.alertBody, "Hi");
    EXPECT_TRUE(remote.hasAction);
    EXPECT_EQ(remote.badgeNumber, 3);
    // The aps part is taken apart into the fields above, so what remains as user info is k alone.
    appkit::PropertyList userInfo = appkit::PropertyList::Dictionary();
    userInfo.Set("k", appkit::PropertyList::Integer(5));
    EXPECT_EQ(remote.userInfo, userInfo);
    // Two hex digits make one byte: 00ff10 becomes 0, 255 and 16.
    EXPECT_EQ(store.deviceToken, (std::vector<uint8_t>{0x00, 0xff, 0x10}));
    EXPECT_EQ(store.registrationError, "unknown error");
    ClearReceivedNotifications();
}

TEST(ProcessEntryTest, OnlyOutputThatIsNoFileGoesToTheSystemLog)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // A regular file answers no even with the flag set; a pipe answers yes, but only with the flag
    // set. The command's output is not read, as the kind of stream is what counts.
    EXPECT_FALSE(LogsGoToSystemLog(file, true));
    std::fclose(file);
    FILE* pipe = popen("true", "r");
    ASSERT_NE(pipe, nullptr);
    EXPECT_TRUE(LogsGoToSystemLog(pipe, true));
    EXPECT_FALSE(LogsGoToSystemLog(pipe, false));
    pclose(pipe);
}
} // namespace
