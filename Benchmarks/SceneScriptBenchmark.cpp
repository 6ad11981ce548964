// The engine's two headline figures over bundles that orvel-build makes in
// the set-up, at 1,000, 10,000 and 100,000 game objects, each with a
// transform and one script component holding an int and a string field:
// loading the scene from its file until every object is awake (ms), and one
// frame's Update pass in which every script reads and writes its int (ms).
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Player/PlayerSceneCleanup.h"
#include "Runtime/Player/PlayerShutdown.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Samples/GameAssembly.h"
#include "Tools/OrvelPlayer/PlayerGfxOption.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace
{
constexpr int64_t kSizes[] = {1000, 10000, 100000};
constexpr int64_t kChildrenPerRoot = 99;

// One scene per size: roots of 99 children each, every object with a Ticker (Scripts/Samples).
void WriteManifest(const std::string& path)
{
    std::ofstream out(path);
    out << "[bundle]\nidentifier = \"com.orvel.benchmarks.scenes\"\n[[assemblies]]\nname = \"Game.dll\"\n"
           "[[scripts]]\nclass = \"Ticker\"\nnamespace = \"Basics\"\nassembly = \"Game.dll\"\n";
    const char* ticker =
        "components = [{ type = \"MonoBehaviour\", script = \"Basics.Ticker\", fields = { count = 1, "
        "label = \"ticker\" } }]";
    for (int64_t size : kSizes)
    {
        out << "[[scenes]]\npath = \"Assets/Scenes/Objects" << size << ".scene\"\n";
        for (int64_t root = 0; root < size / (kChildrenPerRoot + 1); ++root)
        {
            out << "[[scenes.objects]]\nname = \"Root\"\n" << ticker << "\nchildren = [\n";
            for (int64_t child = 0; child < kChildrenPerRoot; ++child)
                out << "  { name = \"Child\", " << ticker << " },\n";
            out << "]\n";
        }
    }
}

bool RunBuilder(const std::string& manifest, const std::string& bundle)
{
    const char* argv[] = {ORVEL_BUILD_TOOL, manifest.c_str(),         bundle.c_str(),
                          "--assembly-dir", ORVEL_SCRIPT_LIBRARY_DIR, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, ORVEL_BUILD_TOOL, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Bundle
{
    std::filesystem::path folder;
    bool started = false;
};

// Built and started once: the engine runs on the bundle for the whole program.
Bundle& GetBundle()
{
    static Bundle bundle;
    if (!bundle.folder.empty())
        return bundle;
    bundle.folder =
        std::filesystem::temp_directory_path() / ("orvel-scene-benchmark-" + std::to_string(getpid()));
    std::filesystem::create_directories(bundle.folder);
    const std::string manifest = (bundle.folder / "scenes.toml").string();
    WriteManifest(manifest);
    const auto before = std::chrono::steady_clock::now();
    if (!RunBuilder(manifest, (bundle.folder / "Bundle").string()))
        return bundle;
    std::fprintf(stderr, "orvel-build of the three scenes: %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
    const calvex::AssemblyEntry assemblies[] = {GetEngineAPIAssemblyEntry(),
                                                OrvelEngine::Analytics::GetAnalyticsAssemblyEntry(),
                                                GetSampleGameAssemblyEntry()};
    calvex::SetAssemblyTable(assemblies, 3);
    const char* arguments[] = {"SceneScriptBenchmark"};
    IPhoneInitCommandLine(1, arguments);
    const std::string path = (bundle.folder / "Bundle").string();
    bundle.started = IPhoneInitEngine(path.c_str()) && IPhoneInitGraphics();
    return bundle;
}

int32_t SceneIndex(int64_t size)
{
    for (int32_t i = 0; i < 3; ++i)
        if (kSizes[i] == size)
            return i;
    return -1;
}

// The synchronous load waits on the loading thread's signals; polling without
// waiting is measured too, though on a busy machine the polling thread takes a
// core the loading thread could have had.
void LoadScene(int64_t size, bool poll)
{
    const int32_t index = SceneIndex(size);
    const std::string scene = "Assets/Scenes/Objects" + std::to_string(size) + ".scene";
    const std::string level = "level" + std::to_string(index);
    const std::string shared = "sharedassets" + std::to_string(index) + ".assets";
    if (!poll)
    {
        GetRuntimeSceneManager().LoadScene(scene.c_str(), level.c_str(), shared.c_str(), index, 2);
        return;
    }
    SceneRecord* record = nullptr;
    LoadSceneOperation* operation = GetRuntimeSceneManager().LoadSceneAsync(
        scene.c_str(), level.c_str(), shared.c_str(), index, 2, false, record);
    PreloadManager& preload = GetPreloadManager();
    while (preload.IsLoadingOrQueued())
        preload.UpdatePreloadingSingleStep(2, 1 << 30);
    if (operation != nullptr)
        operation->Release();
}

void SceneLoad(benchmark::State& state)
{
    if (!GetBundle().started)
    {
        state.SkipWithError("the benchmark bundle could not be built or started");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        CleanupSceneObjects();
        state.ResumeTiming();
        LoadScene(state.range(0), state.range(1) != 0);
    }
    state.counters["objects"] = double(state.range(0));
}

void ScriptedUpdateFrame(benchmark::State& state)
{
    if (!GetBundle().started)
    {
        state.SkipWithError("the benchmark bundle could not be built or started");
        return;
    }
    CleanupSceneObjects();
    LoadScene(state.range(0), true);
    uint32_t frames = 0;
    for (auto _ : state)
    {
        GetBehaviourManager().Update();
        if ((++frames & 63) == 0)
            calvex::ScriptingFrameSafePoint();
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(SceneLoad)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"objects", "polled"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ScriptedUpdateFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

static int RunBenchmarks(int argc, char** argv)
{
    InitializeMemory();
    InstallEngineStartupTables();
    SetEngineRestartable(true);
    // No shell chooses a graphics API here: the engine draws on the recording device, as the headless
    // player does.
    PlayerGfxOption recording("recording", 1136, 640, false, false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (GetBundle().started)
        IPhoneCleanup();
    std::filesystem::remove_all(GetBundle().folder);
    return 0;
}
[[maybe_unused]] static const bool s_Main = benchmark_files::SetMain(__FILE__, &RunBenchmarks);
