#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Classes/OrvelAppController.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/EngineAPI/Platform/Display.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tools/OrvelPlayer/PlayerGfxOption.h"
#include "Tools/OrvelPlayer/PlayerRun.h"

#include <fstream>
#include <sstream>

namespace
{
const char* const kScene = "[[scenes.objects]]\nname = \"World\"\nactive = true\n";

// What one frame of the shell saw, taken after the frame's input was fed.
struct FrameSeen
{
    double now = 0.0;
    double gameTime = 0.0;
    std::vector<TouchRecord> touches;
    bool mouse0 = false;
    Vector2f mousePosition;
    std::vector<std::pair<int64_t, int32_t>> guiEvents; // type, button
};

// The shell and the engine on a built bundle, headless, with the engine's
// input step wrapped so a test sees what each frame was fed.
class ShellEngineRunThreaded : public EngineRunTest
{
protected:
    void SetUp() override
    {
        EngineRunTest::SetUp();
        appkit::ComputeSystemVersionFlags();
        Build(Manifest(kScene));
        ShellEngine engine = EngineEntryPointsTable();
        engine.updateInput = []
        {
            IPhoneUpdateInput();
            Current()->RecordInput();
        };
        SetShellEngine(engine);
        Current() = this;
    }
    void TearDown() override
    {
        SetShellEngine(EngineEntryPointsTable());
        GetPlayerLoopCallbacks().hooks[kHookDirectorUpdate] = nullptr;
        Current() = nullptr;
        EngineRunTest::TearDown();
    }

    void RecordInput()
    {
        FrameSeen seen;
        seen.now = GetElapsedSeconds();
        for (uint32_t i = 0; i < GetTouchCount(); ++i)
        {
            seen.touches.emplace_back();
            GetTouch(i, seen.touches.back());
        }
        if (InputManager* input = GetInputManagerPtr())
        {
            seen.mouse0 = input->GetKey(323);
            seen.mousePosition = input->GetMousePosition();
        }
        GUIEventManager& queue = GetGUIEventManager();
        for (int32_t i = 0; i < queue.GetEventCount(); ++i)
            seen.guiEvents.emplace_back(queue.GetEvent(i).type, queue.GetEvent(i).button);
        m_Frames.push_back(seen);
    }

    void Run(uint64_t frames, const char* input = "")
    {
        appkit::HeadlessBackend::Config config;
        config.screenSize = {320.0f, 480.0f};
        std::string error;
        ASSERT_TRUE(appkit::ParseInputScript(input, config.input, error)) << error;
        appkit::HeadlessBackend backend(config);
        OrvelAppController controller;
        controller.SetBundlePath(m_Bundle);
        controller.SetQuitHandler([] { appkit::RunLoop::Main().Stop(); });
        controller.SetFrameObserver(
            [&]
            {
                if (TimeManager* time = GetTimeManagerPtr())
                    m_Frames.back().gameTime = time->GetCurTime();
                if (controller.GetFrameStatistics().frames >= frames)
                    appkit::RunLoop::Main().Stop();
            });
        const char* argv[] = {"orvel-test"};
        IPhoneInitCommandLine(1, argv);
        SetTargetFrameRate(60);
        appkit::ApplicationMain(0, nullptr, controller, backend);
        m_Stats = controller.GetFrameStatistics();
    }

    static ShellEngineRunThreaded*& Current()
    {
        static ShellEngineRunThreaded* s_Current = nullptr;
        return s_Current;
    }

    std::vector<FrameSeen> m_Frames;
    FrameStatistics m_Stats;
};

TEST_F(ShellEngineRunThreaded, TheGameClockFollowsTheVirtualClockFrameByFrame)
{
    Run(8);
    ASSERT_EQ(m_Frames.size(), 8u);
    // The game view's hidden first frame and its repaint run at once; then
    // refresh n is at n / 60 s, and at a target of 60 the display link takes every refresh.
    EXPECT_EQ(m_Frames[1].now, m_Frames[0].now);
    for (size_t i = 2; i < m_Frames.size(); ++i)
        EXPECT_DOUBLE_EQ(m_Frames[i].now - m_Frames[i - 1].now, 1.0 / 60.0) << i;
    // After a reset the first frame only counts, the second takes the step
    // after a pause (0.02 s), and from then on the clock is the time since
    // that second frame's zero.
    EXPECT_EQ(m_Frames[0].gameTime, 0.0);
    const double step = double(0.02f);
    EXPECT_EQ(m_Frames[1].gameTime, step);
    // Each frame measures from the zero the previous one left.
    double zero = m_Frames[1].now - step;
    for (size_t i = 2; i < m_Frames.size(); ++i)
    {
        const double expected = m_Frames[i].now - zero;
        EXPECT_EQ(m_Frames[i].gameTime, expected) << "frame " << i;
        zero = m_Frames[i].now - expected;
    }
}

TEST_F(ShellEngineRunThreaded, ScriptedTouchesArriveAsFingerSlotsAndAsTheMouse)
{
    // The script's frame N is shell frame N, m_Frames[N - 1] (the game view's
    // hidden first frame and its repaint, before the display link, are 1 and 2).
    Run(7, "4 touch 0 down 80 120\n"
           "5 touch 0 move 90 120\n"
           "6 touch 0 up 90 120\n");
    ASSERT_EQ(m_Frames.size(), 7u);
    EXPECT_TRUE(m_Frames[2].touches.empty());
    const FrameSeen& down = m_Frames[3];
    ASSERT_EQ(down.touches.size(), 1u);
    EXPECT_EQ(down.touches[0].phase, 0);
    EXPECT_FLOAT_EQ(down.touches[0].position.x, 80.0f);
    EXPECT_FLOAT_EQ(down.touches[0].position.y, 360.0f);
    EXPECT_TRUE(down.mouse0);
    EXPECT_EQ(down.mousePosition, Vector2f(80.0f, 360.0f));
    ASSERT_FALSE(down.guiEvents.empty());
    EXPECT_EQ(down.guiEvents.back(), std::make_pair(int64_t(InputEvent::kMouseDown), 0));

    const FrameSeen& moved = m_Frames[4];
    ASSERT_EQ(moved.touches.size(), 1u);
    EXPECT_EQ(moved.touches[0].phase, 1);
    EXPECT_FLOAT_EQ(moved.touches[0].positionDelta.x, 10.0f);
    ASSERT_EQ(moved.guiEvents.size(), 1u);
    EXPECT_EQ(moved.guiEvents[0], std::make_pair(int64_t(InputEvent::kMouseDrag), 0));

    const FrameSeen& up = m_Frames[5];
    ASSERT_EQ(up.touches.size(), 1u);
    EXPECT_EQ(up.touches[0].phase, 3);
    EXPECT_FALSE(up.mouse0);
    ASSERT_EQ(up.guiEvents.size(), 2u);
    EXPECT_EQ(up.guiEvents[0].first, InputEvent::kMouseUp);
    EXPECT_TRUE(m_Frames[6].touches.empty());
}

TEST_F(ShellEngineRunThreaded, AQuitAskedForDuringAFrameEndsTheRunAfterIt)
{
    GetPlayerLoopCallbacks().hooks[kHookDirectorUpdate] = []
    {
        if (GetTimeManager().GetFrameCount() == 3)
            GetInputManager().SetShouldQuit(true);
    };
    static int s_Shutdowns = 0;
    s_Shutdowns = 0;
    GetCallbackRegistry().playerShutdown.Register([] { ++s_Shutdowns; });
    Run(20);
    GetCallbackRegistry().playerShutdown = CallbackArray();
    EXPECT_EQ(m_Stats.frames, 3u);
    EXPECT_EQ(GetInputManagerPtr(), nullptr) << "the engine has shut down";
    // The quit shut the engine down; the application's terminate that follows does not again.
    EXPECT_TRUE(Printed("-> applicationWillTerminate()"));
    EXPECT_EQ(s_Shutdowns, 1);
}

std::vector<std::string>& Messages()
{
    static std::vector<std::string> s_Messages;
    return s_Messages;
}

void RecordApplicationMessage(Object*, int32_t index, const MessageData& data)
{
    const char* name = index == kApplicationFocus.messageIndex   ? "focus:"
                       : index == kApplicationPause.messageIndex ? "pause:"
                                                                 : "quit";
    Messages().push_back(name +
                         (index == kApplicationQuit.messageIndex ? "" : std::to_string(data.GetInt())));
}

TEST_F(ShellEngineRunThreaded, LifecycleCallbacksReachTheSceneInTheirOrder)
{
    // The receivers join the message table between the engine's two start-up stages.
    Messages().clear();
    ShellEngine engine = GetShellEngine();
    engine.initGraphics = []
    {
        for (const MessageDescriptor* message : {&kApplicationFocus, &kApplicationPause, &kApplicationQuit})
            RegisterClassMessageHandler(Transform::kClassID, *message, &RecordApplicationMessage,
                                        message->parameterClassID);
        return IPhoneInitGraphics();
    };
    SetShellEngine(engine);
    GetPlayerLoopCallbacks().hooks[kHookDirectorUpdate] = []
    {
        // After the second frame the user switches away and straight back.
        if (GetTimeManager().GetFrameCount() != 2)
            return;
        appkit::RunLoop::Main().PerformOnNextTurn([] { appkit::Application::Shared().ResignActive(); });
        appkit::RunLoop::Main().PerformOnNextTurn([] { appkit::Application::Shared().BecomeActive(); });
    };
    Run(5);
    const std::vector<std::string> expected = {"focus:1", "focus:0", "pause:1", "focus:1", "pause:0", "quit"};
    EXPECT_EQ(Messages(), expected) << testing::PrintToString(Messages());
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(ShellEngineRunThreaded, IdenticalDeterministicRunsWriteIdenticalLogs)
{
    // Each run starts as in a process of its own: a GI module an earlier test
    // of this process left running would carry its manager (and its workers'
    // start-up lines) into the first run only.
    CleanupGIModule();
    std::string logs[2];
    for (int run = 0; run < 2; ++run)
    {
        PlayerOptions options;
        options.bundleFolder = m_Bundle;
        options.headless = true;
        options.deterministic = true;
        options.frames = 12;
        options.logFile = m_Folder + "/log" + std::to_string(run) + ".txt";
        PlayerSummary summary;
        char name[] = "orvel-player";
        char* argv[] = {name, nullptr};
        SetShellEngine(EngineEntryPointsTable());
        ASSERT_EQ(RunPlayer(options, 1, argv, summary), kPlayerExitClean);
        EXPECT_EQ(summary.frames, 12u);
        EXPECT_FALSE(summary.quitByScripts);
        EXPECT_EQ(summary.logErrors, 0u);
        EXPECT_GT(summary.objectsAlive, 0u);
        logs[run] = ReadFile(options.logFile);
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_NE(logs[0].find("-> applicationWillTerminate()"), std::string::npos);
    EXPECT_NE(logs[0].find("UnloadTime: 0.000000 ms"), std::string::npos) << logs[0];
}

// The player on the OpenGL ES device over the headless EGL context: the
// shell builds the main display's surface and presents every frame into it.
class PlayerRunOnGLES : public EngineRunTest
{
protected:
    void SetUp() override
    {
        EngineRunTest::SetUp();
        PinSoftwareGL();
        appkit::ComputeSystemVersionFlags();
        Build(Manifest(kScene));
    }
};

TEST_F(PlayerRunOnGLES, FramesRunWithoutErrors)
{
    PlayerOptions options;
    options.bundleFolder = m_Bundle;
    options.headless = true;
    options.frames = 30;
    options.gfxAPI = "gles";
    options.logFile = m_Folder + "/gles-log.txt";
    PlayerSummary summary;
    char name[] = "orvel-player";
    char* argv[] = {name, nullptr};
    SetShellEngine(EngineEntryPointsTable());
    ASSERT_EQ(RunPlayer(options, 1, argv, summary), kPlayerExitClean);
    const std::string log = ReadFile(options.logFile);
    EXPECT_EQ(summary.frames, 30u);
    EXPECT_EQ(summary.logErrors, 0u) << log;
    EXPECT_EQ(summary.objectsLeft, 0u);
    EXPECT_NE(log.find("OPENGL LOG: Creating OpenGL ES "), std::string::npos) << log;
    EXPECT_EQ(log.find("OpenGLES error"), std::string::npos) << log;
    EXPECT_EQ(log.find("layer storage"), std::string::npos) << log;
}

// What scripts read in one frame: its count, a held key and Display.main's sizes.
struct ScriptView
{
    int32_t frame;
    bool keyHeld;
    int32_t systemWidth, systemHeight, renderingWidth, renderingHeight;
    friend bool operator==(const ScriptView&, const ScriptView&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ScriptView& v)
    {
        return out << "frame " << v.frame << (v.keyHeld ? " held" : " free") << " system " << v.systemWidth
                   << "x" << v.systemHeight << " rendering " << v.renderingWidth << "x" << v.renderingHeight;
    }
};

std::vector<ScriptView>& ScriptViews()
{
    static std::vector<ScriptView> s_Views;
    return s_Views;
}

// The input script's frame N is the frame scripts count as N, before the
// display link starts and after a turn's surface rebuild (a frame of its
// own) alike; Display.main has the screen's size from the first frame and
// the turned surface's after the turn. On the Metal device too, whose shell
// keeps the main surface apart from the display connections; that surface is
// built at the back end's screen size, which a turn does not change, so its
// run has no turn.
TEST_F(PlayerRunOnGLES, TheInputScriptsFramesAreTheScriptsFramesAndTheMainDisplayIsTheScreen)
{
    struct Case
    {
        const char* api;
        const char* input;
        std::vector<ScriptView> expected;
    };
    const Case cases[] = {
        {"gles",
         "1 key down a\n4 rotate 3\n6 key up a\n",
         {{1, true, 320, 480, 320, 480},
          {2, true, 320, 480, 320, 480},
          {3, true, 320, 480, 320, 480},
          {4, true, 480, 320, 480, 320},
          {5, true, 480, 320, 480, 320},
          {6, false, 480, 320, 480, 320},
          {7, false, 480, 320, 480, 320}}},
        {"metal",
         "1 key down a\n6 key up a\n",
         {{1, true, 320, 480, 320, 480},
          {2, true, 320, 480, 320, 480},
          {3, true, 320, 480, 320, 480},
          {4, true, 320, 480, 320, 480},
          {5, true, 320, 480, 320, 480},
          {6, false, 320, 480, 320, 480},
          {7, false, 320, 480, 320, 480}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.api);
        PlayerOptions options;
        options.bundleFolder = m_Bundle;
        options.headless = true;
        options.frames = 7;
        options.width = 320;
        options.height = 480;
        options.gfxAPI = c.api;
        options.logFile = m_Folder + "/display-log-" + c.api + ".txt";
        options.inputScript = m_Folder + "/display-input-" + c.api + ".txt";
        std::ofstream(options.inputScript) << c.input;
        ScriptViews().clear();
        GetPlayerLoopCallbacks().hooks[kHookDirectorUpdate] = []
        {
            const calvex::Ref<OrvelEngine::Display> main = OrvelEngine::Display::get_mainDisplay();
            ScriptViews().push_back({GetTimeManager().GetFrameCount(),
                                     GetInputManager().GetKey(KeyNameToCode("a")), main->get_systemWidth(),
                                     main->get_systemHeight(), main->get_renderingWidth(),
                                     main->get_renderingHeight()});
        };
        PlayerSummary summary;
        char name[] = "orvel-player";
        char* argv[] = {name, nullptr};
        SetShellEngine(EngineEntryPointsTable());
        const int status = RunPlayer(options, 1, argv, summary);
        GetPlayerLoopCallbacks().hooks[kHookDirectorUpdate] = nullptr;
        ASSERT_EQ(status, kPlayerExitClean) << ReadFile(options.logFile);
        EXPECT_EQ(summary.logErrors, 0u) << ReadFile(options.logFile);
        EXPECT_EQ(ScriptViews(), c.expected);
    }
}

// A plugin that writes down every render call it answers, as "<name> <call>".
struct RecordingPlugin : RenderPluginDelegate
{
    RecordingPlugin(std::string name, uint32_t answers, std::vector<std::string>& log)
        : name(std::move(name)), answers(answers), log(log)
    {
    }
    void MainDisplayInited(OrvelDisplaySurfaceBase* surface) override
    {
        RenderPluginDelegate::MainDisplayInited(surface);
        log.push_back(name + (surface != nullptr ? " inited" : " inited without a surface"));
    }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) override
    {
        log.push_back(name + " before");
    }
    void OnAfterMainDisplaySurfaceRecreate() override { log.push_back(name + " after"); }
    void OnFrameResolved() override { log.push_back(name + " frame"); }
    uint32_t AnsweredRenderCallbacks() const override { return answers; }
    std::string name;
    uint32_t answers;
    std::vector<std::string>& log;
};

TEST_F(PlayerRunOnGLES, ARenderPluginArrayHearsTheSurfaceItsRebuildsAndEachPresentedFrameInOrder)
{
    std::vector<std::string> log;
    auto plugins = std::make_shared<RenderPluginArrayDelegate>();
    plugins->SetDelegateArray(
        {std::make_shared<RecordingPlugin>("a",
                                           kAnswersBeforeMainDisplaySurfaceRecreate |
                                               kAnswersAfterMainDisplaySurfaceRecreate |
                                               kAnswersFrameResolved,
                                           log),
         std::make_shared<RecordingPlugin>("b", kAnswersAfterMainDisplaySurfaceRecreate, log),
         std::make_shared<RecordingPlugin>("c", kAnswersFrameResolved, log)});
    appkit::HeadlessBackend backend(appkit::HeadlessBackend::Config{});
    OrvelAppController controller;
    controller.SetBundlePath(m_Bundle);
    controller.SetRenderDelegate(plugins);
    controller.SetQuitHandler([] { appkit::RunLoop::Main().Stop(); });
    controller.SetFrameObserver(
        [&]
        {
            if (controller.GetFrameStatistics().frames >= 5)
                appkit::RunLoop::Main().Stop();
        });
    const char* argv[] = {"orvel-test"};
    SetShellEngine(EngineEntryPointsTable());
    IPhoneInitCommandLine(1, argv);
    {
        PlayerGfxOption gfx("gles", 1136, 640, false, false);
        ConsoleCapture quiet;
        appkit::ApplicationMain(0, nullptr, controller, backend);
    }
    // The surface's first build when the device is ready, its rebuild as the
    // game shows, then one call per presented frame (three of the five; the
    // shell's hidden first frame is one of those not presented).
    const std::vector<std::string> rebuild = {"a before", "a after", "b after"};
    std::vector<std::string> expected = {"a inited", "b inited", "c inited"};
    for (int i = 0; i < 2; ++i)
        expected.insert(expected.end(), rebuild.begin(), rebuild.end());
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), {"a frame", "c frame"});
    EXPECT_EQ(log, expected);
}
} // namespace
