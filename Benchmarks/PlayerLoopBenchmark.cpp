// The player loop's frame over an engine started through the entry points,
// with no scene and with 10 thousand game objects and no scripts
// (microseconds per frame), and the whole start-up to the first frame on the
// sample project (milliseconds per start, shutdown excluded).
#include "Platform/Calvex/Runtime.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Player/PlayerShutdown.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Bundles are built with the external build tool in a temporary folder, and the engine is started
// from them through the same calls in both kinds of measurement. RunFrames starts it once and
// times only frames; StartupToFirstFrame starts it anew in each iteration. The folder object
// outlives the engine that reads from it. kGameObjects counts roots and children together and
// should stay a multiple of 100, since the manifest divides it into groups of that size.
constexpr int kGameObjects = 10000;

// Installed as the console print hook, it discards messages unformatted, which keeps the engine's
// log out of the results and its printing out of the timings.
int Quiet(int32_t, const char*, va_list)
{
    return 0;
}

class BundleFolder
{
public:
    BundleFolder()
    {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvel-loop-bench-XXXXXX";
        m_Folder = mkdtemp(pattern);
    }
    ~BundleFolder() { std::system(("rm -rf '" + m_Folder + "'").c_str()); }

    // Builds the manifest into <folder>/<name>; answers the bundle path, empty on failure.
    std::string Build(const std::string& name, const std::string& manifestPath) const
    {
        const std::string bundle = m_Folder + "/" + name;
        // The single quotes keep paths with spaces whole in the shell. Only standard output is
        // discarded, so the tool's error messages still show.
        const std::string command = std::string("'") + ORVEL_BUILD_TOOL + "' '" + manifestPath + "' '" +
                                    bundle + "' --assembly-dir '" + ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
        return std::system(command.c_str()) == 0 ? bundle : std::string();
    }
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = m_Folder + "/" + name;
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the build tool, a separate process, opens it.
        std::ofstream(path) << text;
        return path;
    }

private:
    std::string m_Folder;
};

// 100 active roots with 99 active children each.
std::string LargeSceneManifest()
{
    std::string text =
        "[bundle]\nidentifier = \"com.orvel.bench\"\n[[scenes]]\npath = \"Assets/Large.scene\"\n";
    // 10000 / 100 gives 100 roots, and each root with its 99 children makes 100 objects. Child
    // names repeat from root to root.
    for (int root = 0; root < kGameObjects / 100; ++root)
    {
        text +=
            "[[scenes.objects]]\nname = \"Root" + std::to_string(root) + "\"\nactive = true\nchildren = [\n";
        for (int child = 0; child < 99; ++child)
            text += "  { name = \"Node" + std::to_string(child) + "\", active = true },\n";
        text += "]\n";
    }
    return text;
}

bool StartEngine(const std::string& bundle, bool firstScene)
{
    const char* argv[] = {"PlayerLoopBenchmark"};
    // The player's table: the engine API and the analytics client; the bundle's own assemblies load from
    // its Data/Managed/.
    const calvex::AssemblyEntry assemblies[] = {GetEngineAPIAssemblyEntry(),
                                                OrvelEngine::Analytics::GetAnalyticsAssemblyEntry()};
    calvex::SetAssemblyTable(assemblies, 2);
    // The chain stops at the first step that fails. Without firstScene it ends after graphics and
    // IPhoneStart is not called.
    return IPhoneInitCommandLine(1, argv) && IPhoneInitEngine(bundle.c_str()) && IPhoneInitGraphics() &&
           (!firstScene || IPhoneStart());
}

size_t ActiveGameObjects()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(Orvel::GameObject::kClassID, objects, false);
    size_t active = 0;
    // An object under an inactive parent is not counted, even if it is active itself.
    for (Object* object : objects)
        active += static_cast<Orvel::GameObject*>(object)->IsActiveInHierarchy() ? 1 : 0;
    return active;
}

void RunFrames(benchmark::State& state, const std::string& manifest, bool firstScene)
{
    // The library may call the benchmark several times in one process, and each call starts and
    // cleans up the engine.
    SetEngineRestartable(true);
    SetConsolePrintHook(&Quiet);
    BundleFolder folder;
    const std::string bundle = folder.Build("Bundle", folder.Write("manifest.toml", manifest));
    if (bundle.empty() || !StartEngine(bundle, firstScene))
    {
        state.SkipWithError("the engine did not start");
        IPhoneCleanup();
        return;
    }
    // Ten untimed frames first, so one-off work of the earliest frames does not weigh on the mean.
    for (int i = 0; i < 10; ++i)
        IPhoneRunFrame();
    for (auto _ : state)
        IPhoneRunFrame();
    // Counted after the timed loop but before cleanup, while the objects still exist; the figure
    // shows whether the large scene really loaded.
    state.counters["active_game_objects"] = double(ActiveGameObjects());
    IPhoneCleanup();
    SetConsolePrintHook(nullptr);
}

void EmptyFrameWithoutScene(benchmark::State& state)
{
    // The manifest names a scene, but passing false leaves it unstarted.
    RunFrames(state,
              "[bundle]\nidentifier = \"com.orvel.bench\"\n[[scenes]]\npath = \"Assets/Empty.scene\"\n",
              false);
}

void FrameWith10kGameObjects(benchmark::State& state)
{
    RunFrames(state, LargeSceneManifest(), true);
}

void StartupToFirstFrame(benchmark::State& state)
{
    SetEngineRestartable(true);
    SetConsolePrintHook(&Quiet);
    BundleFolder folder;
    // Built once, outside the loop, so the build tool's time is not part of a start.
    const std::string bundle = folder.Build("Sample", ORVEL_SAMPLE_MANIFEST);
    if (bundle.empty())
    {
        state.SkipWithError("orvel-build failed");
        return;
    }
    for (auto _ : state)
    {
        if (!StartEngine(bundle, true))
            state.SkipWithError("the engine did not start");
        IPhoneRunFrame();
        // Cleanup has to happen in every iteration so that the next one starts from a stopped
        // engine, but it runs with the clock paused.
        state.PauseTiming();
        IPhoneCleanup();
        state.ResumeTiming();
    }
    SetConsolePrintHook(nullptr);
}
} // namespace

BENCHMARK(EmptyFrameWithoutScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWith10kGameObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(StartupToFirstFrame)->Unit(benchmark::kMillisecond);
