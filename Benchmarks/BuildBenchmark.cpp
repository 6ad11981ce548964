// orvel-build over generated manifests: a scene of 10,000 and of 100,000
// game objects, each with a transform and one script component (roots of 99
// children), and a manifest whose one line is an array of 200,000 integers
// (a script's list field). BM_Build* run the tool as a child process and
// report the wall time of one build, the child's peak resident memory (MB)
// and the bundle's size (MB); BM_Parse* time the manifest reader alone, in
// process.
#include "Tools/OrvelBuild/Manifest.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so that the tool runs with this process's environment.
extern char** environ;

namespace
{
namespace fs = std::filesystem;

// With the root itself this makes groups of 100 objects, so a count that isn't a multiple of 100
// is rounded down.
constexpr int64_t kChildrenPerRoot = 99;
// Must come first in the manifest: the [[scenes.objects]] tables written after it attach to the
// last [[scenes]] entry, and their components refer to the two scripts declared here.
const char kScripts[] =
    "[[assemblies]]\nname = \"Game.dll\"\n"
    "[[scripts]]\nclass = \"Ticker\"\nnamespace = \"Basics\"\nassembly = \"Game.dll\"\n"
    "[[scripts]]\nclass = \"FieldKinds\"\nnamespace = \"Basics\"\nassembly = \"Game.dll\"\n"
    "[[scenes]]\npath = \"Assets/Scenes/Bench.scene\"\n";

// For a count of 10,000 this writes 10,000 / 100 = 100 roots with 99 children apiece. The comma
// after the last child is valid in a TOML array.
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

// Puts the whole component on one line whatever the count; a count of 3 gives scores = [0, 1, 2].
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
    // With the error code overload a missing folder yields an empty range rather than an
    // exception, and the total is 0.
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            bytes += entry.file_size(error);
    return bytes;
}

using ManifestWriter = void (*)(std::ofstream&, int64_t);

// The stream is closed when this returns, so the text is flushed before a reader opens the path.
fs::path WriteManifest(const fs::path& folder, ManifestWriter write, int64_t count)
{
    fs::create_directories(folder);
    const fs::path manifest = folder / "manifest.toml";
    std::ofstream out(manifest);
    out << kScripts;
    write(out, count);
    return manifest;
}

void RunBuild(benchmark::State& state, ManifestWriter write)
{
    // The process ID keeps the folders of two runs at the same time apart.
    const fs::path folder = fs::temp_directory_path() / ("orvel-build-benchmark-" + std::to_string(getpid()));
    const std::string manifest = WriteManifest(folder, write, state.range(0)).string();
    const std::string bundle = (folder / "Bundle").string();
    double peakMB = 0;
    for (auto _ : state)
    {
        // Laid out as the child's argv: the program's own name first and a null pointer to end the
        // list.
        const char* argv[] = {ORVEL_BUILD_TOOL, manifest.c_str(),         bundle.c_str(),
                              "--assembly-dir", ORVEL_SCRIPT_LIBRARY_DIR, nullptr};
        pid_t child = 0;
        int status = 0;
        rusage usage{};
        // The order matters: the child must be spawned before it can be waited for, and its status
        // means something only after wait4 returns its ID. posix_spawn returns an error number
        // rather than -1, hence the test against 0. A child ended by a signal also counts as a
        // failure, through WIFEXITED.
        if (posix_spawn(&child, ORVEL_BUILD_TOOL, nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
            wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("orvel-build failed");
            break;
        }
        // Linux gives ru_maxrss in kilobytes, so 524,288 becomes 512 MB. wait4 reports this one
        // child, not a maximum over all children so far.
        peakMB = double(usage.ru_maxrss) / 1024.0;
    }
    state.counters["peak_MB"] = peakMB;
    // Has to be measured before the folder is removed below.
    state.counters["bundle_MB"] = double(FolderBytes(bundle)) / (1024.0 * 1024.0);
    std::error_code error;
    fs::remove_all(folder, error);
}

void BM_BuildScriptedObjects(benchmark::State& state)
{
    RunBuild(state, WriteObjects);
}
// One iteration means one build per size; the argument reaches WriteObjects as its count through
// state.range(0).
BENCHMARK(BM_BuildScriptedObjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuildLongArrayLine(benchmark::State& state)
{
    RunBuild(state, WriteLongLine);
}
BENCHMARK(BM_BuildLongArrayLine)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The manifest is written once, outside the timed loop, so the loop covers reading and parsing but
// not generating.
void RunParse(benchmark::State& state, ManifestWriter write)
{
    const fs::path folder = fs::temp_directory_path() / ("orvel-parse-benchmark-" + std::to_string(getpid()));
    const std::string manifest = WriteManifest(folder, write, state.range(0)).string();
    for (auto _ : state)
    {
        // The table is destroyed at the end of the iteration, so freeing it is part of the
        // measured time.
        toml::table parsed = ReadManifest(manifest);
        benchmark::DoNotOptimize(parsed);
    }
    std::error_code error;
    state.counters["manifest_MB"] = double(fs::file_size(manifest, error)) / (1024.0 * 1024.0);
    fs::remove_all(folder, error);
}

void BM_ParseScriptedObjects(benchmark::State& state)
{
    RunParse(state, WriteObjects);
}
BENCHMARK(BM_ParseScriptedObjects)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParseLongArrayLine(benchmark::State& state)
{
    RunParse(state, WriteLongLine);
}
BENCHMARK(BM_ParseLongArrayLine)->Arg(200000)->Unit(benchmark::kMillisecond);
} // namespace
