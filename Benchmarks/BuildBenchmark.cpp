// orvel-build over generated manifests, run as a child process: a scene of
// 10,000 and of 100,000 game objects, each with a transform and one script
// component (roots of 99 children), and a manifest whose one line is an
// array of 200,000 integers (a script's list field). Reports the wall time
// of one build, the child's peak resident memory (MB) and the bundle's size
// (MB).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

constexpr int64_t kChildrenPerRoot = 99;
const char kScripts[] =
    "[[assemblies]]\nname = \"Game.dll\"\n"
    "[[scripts]]\nclass = \"Ticker\"\nnamespace = \"Basics\"\nassembly = \"Game.dll\"\n"
    "[[scripts]]\nclass = \"FieldKinds\"\nnamespace = \"Basics\"\nassembly = \"Game.dll\"\n"
    "[[scenes]]\npath = \"Assets/Scenes/Bench.scene\"\n";

void WriteObjects(std::ofstream& out, int64_t count)
{
    const char* ticker = "components = [{ type = \"MonoBehaviour\", script = \"Basics.Ticker\", fields = { "
                         "count = 1, label = \"ticker\" } }]";
    for (int64_t root = 0; root < count / (kChildrenPerRoot + 1); ++root)
    {
        out << "[[scenes.objects]]\nname = \"Root\"\n" << ticker << "\nchildren = [\n";
        for (int64_t child = 0; child < kChildrenPerRoot; ++child)
            out << "  { name = \"Child\", position = [1.0, 2.0, 3.0], " << ticker << " },\n";
        out << "]\n";
    }
}

void WriteLongLine(std::ofstream& out, int64_t count)
{
    out << "[[scenes.objects]]\nname = \"Kinds\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
           "\"Basics.FieldKinds\", fields = { scores = [";
    for (int64_t i = 0; i < count; ++i)
        out << (i == 0 ? "" : ", ") << i;
    out << "] } }]\n";
}

uint64_t FolderBytes(const fs::path& folder)
{
    uint64_t bytes = 0;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            bytes += entry.file_size(error);
    return bytes;
}

void RunBuild(benchmark::State& state, void (*write)(std::ofstream&, int64_t))
{
    const fs::path folder = fs::temp_directory_path() / ("orvel-build-benchmark-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string manifest = (folder / "manifest.toml").string(), bundle = (folder / "Bundle").string();
    {
        std::ofstream out(manifest);
        out << kScripts;
        write(out, state.range(0));
    }
    double peakMB = 0;
    for (auto _ : state)
    {
        const char* argv[] = {ORVEL_BUILD_TOOL, manifest.c_str(), bundle.c_str(), nullptr};
        pid_t child = 0;
        int status = 0;
        rusage usage{};
        if (posix_spawn(&child, ORVEL_BUILD_TOOL, nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
            wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("orvel-build failed");
            break;
        }
        peakMB = double(usage.ru_maxrss) / 1024.0;
    }
    state.counters["peak_MB"] = peakMB;
    state.counters["bundle_MB"] = double(FolderBytes(bundle)) / (1024.0 * 1024.0);
    std::error_code error;
    fs::remove_all(folder, error);
}

void BM_BuildScriptedObjects(benchmark::State& state)
{
    RunBuild(state, WriteObjects);
}
BENCHMARK(BM_BuildScriptedObjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuildLongArrayLine(benchmark::State& state)
{
    RunBuild(state, WriteLongLine);
}
BENCHMARK(BM_BuildLongArrayLine)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
