/*
 * Drives the iOS entry points from outside, as the shell would, against bundles built on disk for
 * each test. The usual path is Build, command line, engine, graphics and first scene, then some
 * frames and IPhoneCleanup; the fixture's Start covers the start-up stages in tests that need
 * nothing between them. Tests that do need something between them call the stages one by one, to
 * register receivers or queue a call at the right point. The engine, its callback tables and the
 * static counters belong to the whole process, so tests put back the hooks, shell callbacks and
 * service they set.
 */
#include "Tests/Runtime/Input/VirtualClock.h"
#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/Settings/PlayerLoopTimings.h"
#include "Runtime/Scene/Transform.h"

#include <iterator>
#include <limits>
#include <unistd.h>

namespace
{
// The dotted header extends the latest scenes entry of the manifest, so where a manifest is
// written out by hand this text has to follow its scenes table directly.
const char* const kTwoObjects =
    "[[scenes.objects]]\nname = \"World\"\nactive = true\nchildren = [{ name = \"Child\", active = true }]\n";

// Adds to the shared run fixture only a means of altering a built bundle, for values that the
// content builder itself would refuse.
class EngineEntryPointsThreaded : public EngineRunTest
{
protected:
    // Overwrites the one run of three little-endian floats equal to from with to; false unless
    // exactly one such run is in the file.
    static bool ReplaceStoredWords(const std::string& path, const float (&from)[3], const float (&to)[3])
    {
        // A file that cannot be opened reads as no bytes at all, so the search below finds nothing
        // and the caller gets false.
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The comparison is by bits, twelve bytes in a row, so from must hold exactly the floats
        // the builder stored, in their stored order.
        const std::string pattern(reinterpret_cast<const char*>(from), sizeof(from));
        const size_t at = bytes.find(pattern);
        // The second search begins one byte after the first hit, so even an overlapping match
        // counts as ambiguous and the file is left untouched.
        if (at == std::string::npos || bytes.find(pattern, at + 1) != std::string::npos)
            return false;
        // Both runs are twelve bytes long, so the file keeps its length and nothing stored after
        // the three values moves.
        bytes.replace(at, sizeof(to), reinterpret_cast<const char*>(to), sizeof(to));
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // out before the engine opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return true;
    }
};

TEST_F(EngineEntryPointsThreaded, StartsRunsFramesAndGivesEverythingBackAtShutdown)
{
    Build(Manifest(kTwoObjects));
    // Measured after Build, so whatever building the bundle allocated is not taken for the
    // engine's.
    const EngineFootprint before = EngineFootprint::Now();
    ASSERT_TRUE(Start()) << m_Printed;
    EXPECT_NE(FindGameObject("World"), nullptr);
    EXPECT_NE(FindGameObject("Child"), nullptr);
    for (int i = 0; i < 10; ++i)
        IPhoneRunFrame();
    // The count starts at zero after start-up and goes up by one for each call, so ten calls give
    // exactly 10.
    EXPECT_EQ(GetTimeManager().GetFrameCount(), 10);
    const EngineFootprint running = EngineFootprint::Now();
    EXPECT_GT(running.threads, before.threads);
    EXPECT_GT(running.allocations[0], before.allocations[0]) << "the scene's objects";

    IPhoneCleanup();
    EXPECT_LE(EngineFootprint::ThreadsSettledTo(before.threads), before.threads)
        << "every engine thread is joined";
    // Objects that earlier tests of the same process left registered go with
    // the engine's shutdown too, so fewer allocations than before is sound.
    const EngineFootprint after = EngineFootprint::Now();
    // The allocation counts and kFootprintLabels share one index, so a failure names the label
    // that kept memory.
    for (size_t i = 0; i < before.allocations.size(); ++i)
        EXPECT_LE(after.allocations[i], before.allocations[i]) << "label " << kFootprintLabels[i];
    // The pointer form of the getter is used because it can answer null, which is how these tests
    // see that the engine is gone.
    EXPECT_EQ(GetInputManagerPtr(), nullptr);
}

TEST_F(EngineEntryPointsThreaded, CleanupRunsOnceForTheQuitAndTheTerminate)
{
    Build(Manifest(kTwoObjects));
    ASSERT_TRUE(Start()) << m_Printed;
    // Static because the callback captures nothing. It is set to zero separately since a static's
    // initialiser runs once per process, and a repeated run of the test would go on from the old
    // count.
    static int s_Shutdowns = 0;
    s_Shutdowns = 0;
    GetCallbackRegistry().playerShutdown.Register([] { ++s_Shutdowns; });
    IPhoneCleanup();
    // The shell may announce both a quit and a terminate, so the second call has to find nothing
    // left to do and must not run the shutdown callbacks again.
    IPhoneCleanup();
    EXPECT_EQ(s_Shutdowns, 1);
    // Empties the list, so the shutdown of a later test cannot run this test's callback.
    GetCallbackRegistry().playerShutdown = CallbackArray();
}

TEST_F(EngineEntryPointsThreaded, AQuitRequestedDuringAFrameShutsDownRightAfterIt)
{
    Build(Manifest(kTwoObjects));
    ASSERT_TRUE(Start()) << m_Printed;
    static int s_Quits = 0;
    s_Quits = 0;
    ShellCallbacks shell;
    shell.quitApplication = [] { ++s_Quits; };
    SetShellCallbacks(shell);
    // A frame without a quit request comes first, to show that the shell's quit is not called by
    // an ordinary frame.
    IPhoneRunFrame();
    EXPECT_EQ(s_Quits, 0);
    // The hook runs inside the next frame, so the flag goes up after that frame has begun and is
    // acted on before IPhoneRunFrame returns.
    GetPlayerLoopCallbacks().hooks[kHookWindZones] = [] { GetInputManager().SetShouldQuit(true); };
    IPhoneRunFrame();
    // The hook calls GetInputManager, which has no manager to give after the shutdown, so it must
    // not stay in the table for another frame.
    GetPlayerLoopCallbacks().hooks[kHookWindZones] = nullptr;
    SetShellCallbacks(ShellCallbacks());
    // No IPhoneCleanup is called here: the second frame has already done the shutdown as well as
    // the one call to the shell.
    EXPECT_EQ(s_Quits, 1);
    EXPECT_EQ(GetInputManagerPtr(), nullptr) << "the engine was shut down before the shell quit";
}

// Time settings that are not finite numbers would keep the clocks or the fixed-step loop from
// ever ending a frame. The content builder refuses them in a manifest; a bundle whose stored values
// were altered gets the defaults at start-up, with a warning for each, and even the largest finite
// time scale runs a bounded number of fixed steps in a stalled frame.
TEST_F(EngineEntryPointsThreaded, NonFiniteTimeSettingsOfABundleBecomeTheirDefaults)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float largest = std::numeric_limits<float>::max();
    // Computed the same way as the expected default, since the comparisons below are exact and a
    // rounded decimal such as 0.333f would differ.
    const float third = 1.0f / 3.0f;
    // Values no other stored field holds, so the test finds the three words in the built file.
    const char* const kBuilt =
        "\"Fixed Timestep\" = 0.0123\n\"Maximum Allowed Timestep\" = 0.456\nm_TimeScale = 7.25\n";
    // These must match the three settings above in value and in stored order, because
    // ReplaceStoredWords looks for them as one run.
    const float built[3] = {0.0123f, 0.456f, 7.25f};
    // Only values that are not finite give a warning. The fourth case replaces all three and
    // expects three warnings, while the zero timestep is finite, so it is raised to 0.0001
    // silently.
    const struct
    {
        float stored[3];   // fixed timestep, maximum timestep, time scale
        float expected[3]; // the same after start-up
        int warnings;
    } cases[] = {
        {{nan, 0.456f, 7.25f}, {0.02f, 0.456f, 7.25f}, 1},
        {{0.0123f, inf, 7.25f}, {0.0123f, third, 7.25f}, 1},
        {{0.0123f, 0.456f, -inf}, {0.0123f, 0.456f, 1.0f}, 1},
        {{inf, nan, nan}, {0.02f, third, 1.0f}, 3},
        {{0.0f, 0.456f, 7.25f}, {0.0001f, 0.456f, 7.25f}, 0}, // a fixed clock that never moves
        {{0.0123f, 0.456f, largest}, {0.0123f, 0.456f, largest}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stored[0] << " " << c.stored[1] << " " << c.stored[2]);
        // Built anew for each case, since the pass before altered its copy and then deleted it.
        Build(Manifest(kTwoObjects, std::string("[time]\n") + kBuilt));
        ASSERT_TRUE(ReplaceStoredWords(m_Bundle + "/Data/globalgamemanagers", built, c.stored));
        // Warnings are counted in this text below, so it may hold only what the coming start
        // prints.
        m_Printed.clear();
        // Made before Start and destroyed at the end of the pass, after the cleanup, so the engine
        // sees this clock for its whole run.
        VirtualClock clock(50.0);
        ASSERT_TRUE(Start()) << m_Printed;
        const TimeManager& time = GetTimeManager();
        EXPECT_EQ(time.GetFixedDeltaTime(), c.expected[0]);
        EXPECT_EQ(time.GetMaximumDeltaTime(), c.expected[1]);
        EXPECT_EQ(time.GetTimeScale(), c.expected[2]);
        size_t warnings = 0;
        // Counts the occurrences by searching again from one character past each hit.
        for (size_t at = m_Printed.find("not a finite number"); at != std::string::npos;
             at = m_Printed.find("not a finite number", at + 1))
            ++warnings;
        EXPECT_EQ(warnings, size_t(c.warnings)) << m_Printed;

        // The most that game time may move in one frame. With scale 7.25 and maximum 0.456 that is
        // about 3.306 seconds, and the factor leaves room for rounding in the sums.
        const double most = double(time.GetTimeScale()) * time.GetMaximumDeltaTime() * (1.0 + 1e-6);
        IPhoneRunFrame(); // only counts
        // An ordinary frame, a stall longer than either maximum timestep, and an ordinary frame
        // again to show that the stall left nothing behind that stops the clock.
        for (double step : {0.02, 5.0, 0.02})
        {
            clock.Advance(step);
            const double before = time.GetCurTime();
            IPhoneRunFrame();
            // The limit matters most for the 0.0001 timestep: a stalled frame of 3.306 seconds
            // would ask for about 33060 fixed steps without it.
            EXPECT_LE(GetPlayerLoopTimings().fixedSteps, time.GetMaximumFixedStepsPerFrame());
            EXPECT_GT(time.GetCurTime(), before);
            EXPECT_LE(time.GetCurTime() - before, most);
        }
        IPhoneCleanup();
        ASSERT_EQ(std::system(("rm -rf '" + m_Bundle + "'").c_str()), 0);
    }
}

// Start-up failures: each stage answers false with the reason printed, and the process goes on.
TEST_F(EngineEntryPointsThreaded, StartupFailuresAreReportedAndLeaveTheProcessRunning)
{
    struct Case
    {
        const char* name;
        std::string manifest;   // empty: no bundle is built
        const char* removeFile; // in the data folder, after building
        size_t truncateTo;      // of "globalgamemanagers", 0 for not
        int failingStage;       // 1 engine, 3 first scene
        const char* message;
    };
    const Case cases[] = {
        {"no global managers", "", nullptr, 0, 1, "No GlobalGameManagers file was found, quitting player!\n"},
        {"damaged global managers", Manifest(kTwoObjects), nullptr, 200, 1,
         "PlayerInitEngineNoGraphics settings: "},
        {"first scene missing", Manifest(kTwoObjects), "level0", 0, 3,
         "PlayerStartFirstScene: \"level0\" could not be loaded"},
    };
    // Indexed by failingStage. Entries 0 and 2 stay empty because no case fails there.
    const char* const kStageFailure[] = {"", "   engine initialization failed\n", "",
                                         "   first scene failed to load\n"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string data = m_Bundle + "/Data";
        if (c.manifest.empty())
        {
            // The folder exists but holds nothing, so the failure comes from the missing file and
            // not from a missing path.
            ASSERT_EQ(std::system(("mkdir -p '" + data + "'").c_str()), 0);
        }
        else
        {
            Build(c.manifest);
        }
        if (c.removeFile != nullptr)
        {
            ASSERT_EQ(std::remove((data + "/" + c.removeFile).c_str()), 0);
        }
        if (c.truncateTo != 0)
        {
            // Cutting the file to 200 bytes leaves it present, which takes start-up past the check
            // for existence and into reading the damaged settings.
            ASSERT_EQ(truncate((data + "/globalgamemanagers").c_str(), off_t(c.truncateTo)), 0);
        }
        const EngineFootprint before = EngineFootprint::Now();
        m_Printed.clear();
        const char* argv[] = {"orvel-test"};
        ASSERT_TRUE(IPhoneInitCommandLine(1, argv));
        const bool engine = IPhoneInitEngine(m_Bundle.c_str());
        EXPECT_EQ(engine, c.failingStage != 1);
        // The later stages run only on an engine that came up. Graphics is asserted, not compared,
        // because no case is meant to fail there.
        if (engine)
        {
            ASSERT_TRUE(IPhoneInitGraphics()) << m_Printed;
            EXPECT_EQ(IPhoneStart(), c.failingStage != 3);
        }
        EXPECT_TRUE(Printed(c.message)) << m_Printed;
        EXPECT_TRUE(Printed(kStageFailure[c.failingStage])) << m_Printed;
        // Called after a failed start as well: the threads that the completed part of start-up
        // created must still end.
        IPhoneCleanup();
        EXPECT_LE(EngineFootprint::ThreadsSettledTo(before.threads), before.threads);
        ASSERT_EQ(std::system(("rm -rf '" + m_Bundle + "'").c_str()), 0);
    }
}

TEST_F(EngineEntryPointsThreaded, EngineJobsRunOnTheWorkerThreads)
{
    Build(Manifest(kTwoObjects));
    ASSERT_TRUE(Start()) << m_Printed;
    ASSERT_GT(GetJobQueueThreadCount(), 0u) << "this machine has more than one processor";
    // Written by the job and read here only after the fence is done, so the two threads never
    // touch it at the same time.
    static pthread_t s_Ran;
    JobFence fence;
    ScheduleJob(
        fence, [](void*) { s_Ran = pthread_self(); }, nullptr);
    // Waiting without helping: a fence synced here could run the job on this thread itself.
    for (int i = 0; i < 5000 && !IsFenceDone(fence); ++i)
        usleep(1000);
    // Waiting ends after 5000 sleeps of a millisecond, so a job that no worker takes fails here
    // instead of blocking the test for ever.
    ASSERT_TRUE(IsFenceDone(fence));
    SyncFence(fence);
    EXPECT_FALSE(pthread_equal(s_Ran, pthread_self())) << "a started engine does not run its jobs inline";
}

// The scripts' three application messages, as a native receiver on every transform sees them.
std::vector<std::string>& Messages()
{
    // Lives outside the engine, so the list can still be compared after IPhoneCleanup has sent the
    // last message.
    static std::vector<std::string> s_Messages;
    return s_Messages;
}

void RecordApplicationMessage(Object* receiver, int32_t index, const MessageData& data)
{
    // World and Child each have a transform and so each receive a message. Keeping only World's
    // records every message once.
    if (std::string(static_cast<Transform*>(receiver)->GetGameObject()->GetName()) != "World")
        return;
    const char* name = index == kApplicationFocus.messageIndex   ? "focus:"
                       : index == kApplicationPause.messageIndex ? "pause:"
                                                                 : "quit";
    // The quit message is written without a value and its data is not read. The others append
    // their number, so a gained focus reads focus:1.
    Messages().push_back(name +
                         (index == kApplicationQuit.messageIndex ? "" : std::to_string(data.GetInt())));
}

class ApplicationLifecycleThreaded : public EngineRunTest
{
protected:
    // The receivers join the message table between the engine's two start-up stages.
    bool StartWithReceivers()
    {
        Messages().clear();
        const char* argv[] = {"orvel-test"};
        if (!IPhoneInitCommandLine(1, argv) || !IPhoneInitEngine(m_Bundle.c_str()))
            return false;
        // Registered for the transform class because every object of the scene has one, so no
        // script is needed to receive the messages.
        for (const MessageDescriptor* message : {&kApplicationFocus, &kApplicationPause, &kApplicationQuit})
            RegisterClassMessageHandler(Transform::kClassID, *message, &RecordApplicationMessage,
                                        message->parameterClassID);
        return IPhoneInitGraphics() && IPhoneStart();
    }

    // The shell's part of the life cycle (background behaviour 0): what it calls, in its order.
    void FirstActivation() { IPhoneSendApplicationFocus(true); }
    // The focus goes first and the pause last, with one frame in between that still runs unpaused.
    // That gives focus:0 before pause:1.
    void ResignActive()
    {
        IPhoneSendApplicationFocus(false);
        IPhoneWillResignActive();
        IPhoneRunFrame();
        IPhoneSetPausedAndSync(true);
    }
    // The pause is lifted before the focus returns, yet the test expects focus:1 ahead of pause:0.
    // The resume message is therefore not sent from within IPhoneSetPausedAndSync but reaches the
    // scripts later.
    void BecomeActive()
    {
        IPhoneSetPausedAndSync(false);
        IPhoneDidBecomeActive();
        IPhoneSendApplicationFocus(true);
    }
};

TEST_F(ApplicationLifecycleThreaded, FocusPauseAndQuitReachTheScriptsInTheLifecycleOrder)
{
    struct Case
    {
        const char* version;
        std::vector<std::string> expected;
    };
    // The first case traces one whole life: activation, resigning (focus:0, pause:1), return
    // (focus:1, pause:0) and cleanup. The old version drops the three focus entries and keeps the
    // rest in the same order.
    const Case cases[] = {
        {"5.3.1f1", {"focus:1", "focus:0", "pause:1", "focus:1", "pause:0", "quit"}},
        {"2.6.1f3", {"pause:1", "pause:0", "quit"}}, // content this old receives no focus messages
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Written out by hand because the version has to be set; the objects come last so that
        // they belong to the scene named just before.
        Build("[bundle]\nidentifier = \"com.orvel.test\"\n[build]\nm_Version = \"" + std::string(c.version) +
              "\"\n[[scenes]]\npath = \"Assets/Main.scene\"\n" + kTwoObjects);
        ASSERT_TRUE(StartWithReceivers()) << m_Printed;
        FirstActivation();
        IPhoneRunFrame();
        ResignActive();
        EXPECT_TRUE(IPhoneIsPaused());
        const uint32_t touchFrame = GetTouchFrameCounter();
        IPhoneUpdateInput();
        EXPECT_EQ(GetTouchFrameCounter(), touchFrame) << "no input is fed while paused";
        BecomeActive();
        EXPECT_FALSE(IPhoneIsPaused());
        IPhoneUpdateInput();
        IPhoneRunFrame();
        IPhoneCleanup();
        // Compared only after the cleanup, since that is what sends the quit message.
        EXPECT_EQ(Messages(), c.expected) << testing::PrintToString(Messages());
        ASSERT_EQ(std::system(("rm -rf '" + m_Bundle + "'").c_str()), 0);
    }
}

// A game-centre service whose sign-in and own views stay up until a test closes them.
class ViewingGameKit final : public appkit::GameKit
{
public:
    bool IsLocalPlayerAuthenticated() override { return false; }
    std::optional<std::string> LocalPlayerAlias() override { return std::nullopt; }
    std::optional<std::string> LocalPlayerID() override { return std::nullopt; }
    bool IsLocalPlayerUnderage() override { return false; }
    void AuthenticateLocalPlayer(std::function<void(bool)> view, std::function<void(bool)> done) override
    {
        // Reports the sign-in view as shown at once. This has to come before the move on the next
        // line, after which view can no longer be relied on to be callable.
        view(true);
        signInView = std::move(view);
        signedIn = std::move(done);
    }
    void LoadAchievements(std::function<void(std::optional<std::vector<Achievement>>)>) override {}
    bool ReportAchievement(const Achievement&, std::function<void(bool)>) override { return false; }
    void ReportScore(int64_t, const std::string&, std::function<void(bool)>) override {}
    void ResetAchievements(std::function<void(bool)>) override {}
    bool PresentGameCenterView(const View&, std::function<void()> finished) override
    {
        // A refused view does not keep the finished callback, so there is nothing that could later
        // give back a focus that was never taken.
        if (!canShowViews)
            return false;
        closeView = std::move(finished);
        return true;
    }

    bool canShowViews = true;
    std::function<void(bool)> signInView;
    std::function<void(bool)> signedIn;
    std::function<void()> closeView;
};

// Each view gives a pair of messages: focus:0 when it comes up and focus:1 when it closes, first
// for ShowView and then for the sign-in. FirstActivation is not called, so the list starts with
// the first view. The refused view adds nothing, and the cleanup adds the quit.
TEST_F(ApplicationLifecycleThreaded, TheGameCentreViewsTakeTheFocusWhileTheyAreUp)
{
    Build(Manifest(kTwoObjects));
    ASSERT_TRUE(StartWithReceivers()) << m_Printed;
    ViewingGameKit kit;
    // The kit is a local object and is registered by address, so it is taken out again below
    // before it goes out of scope.
    appkit::SetGameKit(&kit);
    GameCenter::Get().ShowView(appkit::GameKit::View());
    kit.closeView();
    GameCenter::Get().Authenticate();
    kit.signInView(false);
    kit.signedIn(false);
    kit.canShowViews = false;
    GameCenter::Get().ShowView(appkit::GameKit::View()); // none could be made: the focus stays
    IPhoneRunFrame();                                    // delivers the sign-in's answer
    appkit::SetGameKit(nullptr);
    IPhoneCleanup();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"focus:0", "focus:1", "focus:0", "focus:1", "quit"}));
}
} // namespace

namespace
{
TEST_F(EngineEntryPointsThreaded, TheScreenStartsWithThePlayerSettingsOrientations)
{
    struct Case
    {
        int setting;
        int requested; // resolved: automatic rotation answers the current orientation (0 before a size
                       // report)
        bool autorotating;
    };
    // The settings count landscape right as 2 and landscape left as 3, the reverse of the screen's codes.
    const Case cases[] = {{0, 1, false}, {1, 2, false}, {2, 4, false}, {3, 3, false}, {4, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting);
        Build(Manifest(kTwoObjects, "[player]\ndefaultScreenOrientation = " + std::to_string(c.setting) +
                                        "\nallowedAutorotateToPortraitUpsideDown = false\n"));
        const char* argv[] = {"orvel-test"};
        // The sequence stops before graphics: the orientations must already be known once the
        // engine stage has returned.
        ASSERT_TRUE(IPhoneInitCommandLine(1, argv) && IPhoneInitEngine(m_Bundle.c_str())) << m_Printed;
        EXPECT_EQ(IPhoneGetRequestedOrientation(), c.requested);
        EXPECT_EQ(IPhoneIsAutorotating(), c.autorotating);
        // The allowed set does not depend on the setting under test. Only code 2 is off, the one
        // the manifest disallowed, even in the case that requests 2 as its fixed orientation.
        EXPECT_TRUE(IPhoneIsOrientationEnabled(1));
        EXPECT_FALSE(IPhoneIsOrientationEnabled(2));
        EXPECT_TRUE(IPhoneIsOrientationEnabled(3));
        EXPECT_TRUE(IPhoneIsOrientationEnabled(4));
        IPhoneCleanup();
        ASSERT_EQ(std::system(("rm -rf '" + m_Bundle + "'").c_str()), 0);
    }
}
} // namespace

namespace
{
TEST_F(EngineEntryPointsThreaded, TheFirstSceneRunsTheCallsWaitingForALoadAndItsFirstFrameTakesAShortStep)
{
    Build(Manifest(kTwoObjects));
    const char* argv[] = {"orvel-test"};
    // The first scene is left unloaded, so the call queued below has a load to wait for.
    ASSERT_TRUE(IPhoneInitCommandLine(1, argv) && IPhoneInitEngine(m_Bundle.c_str()) && IPhoneInitGraphics());
    static int s_Calls = 0;
    s_Calls = 0;
    // The call is tied to the build settings manager because that object exists before any scene
    // does. The zero delay leaves the end of loading as the only thing to wait for.
    GetDelayedCallManager().CallDelayed([](Object*, void*) { ++s_Calls; },
                                        GetManagerTable().GetManager(kBuildSettingsSlot)->GetInstanceID(),
                                        nullptr, nullptr, kAfterLoadingCompleted, 0.0f, 0.0f);
    ASSERT_TRUE(IPhoneStart()) << m_Printed;
    EXPECT_EQ(s_Calls, 1);
    IPhoneRunFrame();
    IPhoneRunFrame();
    // No virtual clock is set up here, so this value cannot be measured time: the step is the
    // engine's own choice for the start of a scene.
    EXPECT_FLOAT_EQ(GetTimeManager().GetDeltaTime(), 0.02f);
}
} // namespace
