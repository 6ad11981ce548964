// A repaint of the shell while nothing changes (the orientation request, the
// surface settings, no keyboard to show) and the engine is paused, so no frame runs: the cost of
// the per-frame checks. Beside it the same number of calls to an empty
// function through the engine table, the floor of any repaint.
#include "Classes/OrvelAppController.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"

#include <benchmark/benchmark.h>

namespace
{
ShellEngine QuietEngine()
{
    ShellEngine e{};
    e.initEngine = [](const char*) { return true; };
    e.selectRenderingAPIs = [](int, int*) { return 0; };
    e.setScreenSize = [](int, int, int orientation) { return orientation; };
    e.isPaused = [] { return true; };
    e.getAntiAliasing = [](int) { return 0; };
    e.isLinearColorSpace = [] { return false; };
    e.getDisableDepthAndStencil = [] { return false; };
    e.getRenderingResolution = [](int* w, int* h) { *w = 640, *h = 1136; };
    e.getRequestedOrientation = [] { return 1; };
    e.isAutorotating = [] { return false; };
    e.isOrientationEnabled = [](int) { return true; };
    e.getLaunchStoryboardName = []() -> const char* { return nullptr; };
    e.processKeyboardRequest = &IPhoneProcessKeyboardRequest;
    return e;
}

void BM_RepaintThatChangesNothing(benchmark::State& state)
{
    appkit::ComputeSystemVersionFlags();
    SetShellEngine(QuietEngine());
    {
        OrvelAppController controller;
        controller.SetBundlePath("/nonexistent");
        controller.DidFinishLaunching({});
        controller.Repaint();
        for (auto _ : state)
            controller.Repaint();
    }
    SetShellEngine(EngineEntryPointsTable());
}
BENCHMARK(BM_RepaintThatChangesNothing);

void BM_EmptyTableCall(benchmark::State& state)
{
    ShellEngine engine = QuietEngine();
    engine.updateInput = [] {};
    SetShellEngine(engine);
    for (auto _ : state)
        GetShellEngine().updateInput();
    SetShellEngine(EngineEntryPointsTable());
}
BENCHMARK(BM_EmptyTableCall);
} // namespace
