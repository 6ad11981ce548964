// The application shell's per-frame cost. A headless frame of the shell over
// an empty scene (display-link tick, repaint, input, frame brackets around the
// player loop) against the bare player loop on the same engine, so the
// difference is the shell's overhead; and the touch tracker with ten fingers
// moving every frame.
#include "Classes/OrvelAppController.h"
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/AppKitLinux/View.h"
#include "Platform/AppKitLinux/Window.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/PlayerPlatformHooksIPhone.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerShutdown.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// Ignores the message, so the engine's logging stays out of the benchmark's printed results while
// this hook is set.
int Quiet(int32_t, const char*, va_list)
{
    return 0;
}

// A bundle of one empty scene, built once by the content builder, and the
// engine started on it over the headless back end's virtual clock.
class EmptySceneEngine
{
public:
    // The backend must already exist and must outlive this object, since the destructor still
    // stops it; callers therefore declare it first.
    explicit EmptySceneEngine(appkit::HeadlessBackend& backend) : m_Backend(backend)
    {
        // A function static, so the build tool runs once per process. Both engine benchmarks, and
        // each repeated call the library makes to settle its iteration count, start on the same
        // folder.
        static const std::string bundle = BuildBundle();
        SetConsolePrintHook(&Quiet);
        // The engine is started and cleaned up several times in one process, so this is set before
        // the first start step.
        SetEngineRestartable(true);
        backend.Start();
        const char* argv[] = {"ShellBenchmark"};
        // The steps run left to right and stop at the first that returns false, leaving m_Started
        // false; the benchmarks then skip instead of timing an engine that is not running.
        m_Started = IPhoneInitCommandLine(1, argv) && IPhoneInitEngine(bundle.c_str()) &&
                    IPhoneInitGraphics() && IPhoneStart();
        SetTargetFrameRate(60);
    }
    ~EmptySceneEngine()
    {
        // The engine is cleaned up before the backend stops, and the hook comes off last so that
        // messages logged during cleanup stay quiet too.
        IPhoneCleanup();
        m_Backend.Stop();
        SetConsolePrintHook(nullptr);
    }
    bool Started() const { return m_Started; }

private:
    static std::string BuildBundle()
    {
        char pattern[] = "/tmp/orvel-shell-bench-XXXXXX";
        const std::string folder = mkdtemp(pattern);
        std::ofstream(folder + "/manifest.toml")
            << "[bundle]\nidentifier = \"com.orvel.bench\"\nversion = \"1.0\"\n"
               "[[scenes]]\npath = \"Assets/Scenes/Empty.scene\"\n";
        const std::string command = std::string("'") + ORVEL_BUILD_TOOL + "' '" + folder +
                                    "/manifest.toml' '" + folder + "/Bundle' >/dev/null";
        // A nonzero status gives back a path that nothing here creates, and the preferences store
        // is left unopened.
        if (std::system(command.c_str()) != 0)
            return folder + "/missing";
        UserDefaultsOpenStore((folder + "/PlayerPrefs").c_str());
        return folder + "/Bundle";
    }

    appkit::HeadlessBackend& m_Backend;
    bool m_Started = false;
};

void BM_BarePlayerLoop(benchmark::State& state)
{
    appkit::HeadlessBackend backend(appkit::HeadlessBackend::Config{});
    EmptySceneEngine engine(backend);
    if (!engine.Started())
    {
        state.SkipWithError("the engine did not start");
        return;
    }
    for (auto _ : state)
    {
        // The refresh wait is inside the timed loop here as in the shell benchmark, so it cancels
        // out when the two are compared.
        backend.WaitForNextRefresh();
        IPhoneRunFrame();
    }
}
BENCHMARK(BM_BarePlayerLoop);

void BM_HeadlessShellFrame(benchmark::State& state)
{
    appkit::HeadlessBackend backend(appkit::HeadlessBackend::Config{});
    EmptySceneEngine engine(backend);
    if (!engine.Started())
    {
        state.SkipWithError("the engine did not start");
        return;
    }
    appkit::ComputeSystemVersionFlags();
    // Declared after the engine, so it is destroyed before the engine's cleanup runs.
    OrvelAppController controller;
    controller.CreateDisplayLink();
    appkit::Window window(appkit::Screen::Main());
    window.MakeKeyAndVisible();
    for (auto _ : state)
    {
        // One run-loop turn: the refresh, the frame's input, the display-link tick.
        const uint64_t refresh = backend.WaitForNextRefresh();
        backend.DeliverInput(refresh, window);
        controller.RepaintDisplayLink();
    }
}
BENCHMARK(BM_HeadlessShellFrame);

void BM_TouchTrackingTenFingers(benchmark::State& state)
{
    ExecuteInitializations();
    appkit::ComputeSystemVersionFlags();
    InstallPlayerPlatformHooksIPhone();
    CreateScreenManager();
    UpdateScreenFromSurfaceSize(1136, 640, 3);
    InitTouchInput();
    appkit::View view(appkit::Rect{{0.0f, 0.0f}, {568.0f, 320.0f}});
    appkit::TouchSet fingers;
    for (int i = 0; i < 10; ++i)
    {
        auto touch = std::make_shared<appkit::Touch>();
        touch->view = &view;
        touch->windowLocation = {float(i * 50), 100.0f};
        fingers.push_back(touch);
        // Each finger arrives alone as the changed touch, beside all the fingers down so far: the
        // third call passes one touch and a set of three.
        HandleTouchEvent({touch}, fingers);
    }
    // Closes the frame of the ten arrivals before timing starts, so the loop measures moves only.
    ProcessTouchesForFrame();
    double now = 1.0;
    appkit::TouchSet one(1);
    for (auto _ : state)
    {
        now += 1.0 / 60.0;
        for (const appkit::TouchRef& touch : fingers)
        {
            // Has to be saved before y changes, or the touch would show no movement.
            touch->previousWindowLocation = touch->windowLocation;
            touch->windowLocation.y += 0.5f;
            touch->phase = appkit::TouchPhase::kMoved;
            touch->timestamp = now;
            one[0] = touch;
            HandleTouchEvent(one, fingers);
        }
        ProcessTouchesForFrame();
        benchmark::DoNotOptimize(GetTouchCount());
        // Nothing in this loop consumes GUI events, so clearing them keeps one frame's from
        // carrying into the next.
        GetGUIEventManager().Clear();
    }
    ResetTouches();
    DestroyScreenManager();
    ExecuteCleanup();
}
BENCHMARK(BM_TouchTrackingTenFingers);
} // namespace
