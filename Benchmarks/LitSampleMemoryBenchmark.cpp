// The Lit sample played for many frames through the engine's entry points on
// the recording device, as the player's --gfx-api recording makes it:
// microseconds per frame, and how much the process's resident memory grew
// per frame once the first frames have loaded and cached what later ones
// reuse (bytes per frame; a steady frame grows nothing, so anything but
// about zero is memory that some allocator keeps taking).
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Player/PlayerShutdown.h"
#include "Tools/OrvelPlayer/PlayerGfxOption.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace
{
constexpr int kWarmUpFrames = 500;
constexpr int kMeasuredFrames = 20000;

int Quiet(int32_t, const char*, va_list)
{
    return 0;
}

// The resident set in bytes, as the system counts it; 0 when unreadable.
double ResidentBytes()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0.0;
    unsigned long long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%llu %llu", &size, &resident) == 2;
    std::fclose(statm);
    return read ? double(resident) * double(sysconf(_SC_PAGESIZE)) : 0.0;
}

// The start-up step that failed, or null once the first scene runs.
const char* StartEngine()
{
    const char* argv[] = {"LitSampleMemoryBenchmark"};
    if (!IPhoneInitCommandLine(1, argv))
        return "the command line was refused";
    if (!IPhoneInitEngine(ORVEL_LIT_BUNDLE))
        return "the engine did not start on the Lit sample";
    if (!IPhoneInitGraphics())
        return "the graphics device did not start";
    if (!IPhoneStart())
        return "the Lit sample's first scene did not start";
    return nullptr;
}

void LitSampleFrames(benchmark::State& state)
{
    SetEngineRestartable(true);
    SetConsolePrintHook(&Quiet);
    PlayerGfxOption recording("recording", 1136, 640, false, false);
    const char* failed = StartEngine();
    if (failed != nullptr)
    {
        state.SkipWithError(failed);
        IPhoneCleanup();
        SetConsolePrintHook(nullptr);
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
        IPhoneRunFrame();
    const double before = ResidentBytes();
    for (auto _ : state)
        IPhoneRunFrame();
    const double after = ResidentBytes();
    state.counters["rss_growth_bytes_per_frame"] = (after - before) / double(state.iterations());
    IPhoneCleanup();
    SetConsolePrintHook(nullptr);
}
} // namespace

BENCHMARK(LitSampleFrames)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);
