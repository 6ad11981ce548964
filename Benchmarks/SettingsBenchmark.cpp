// The content builder on a manifest of 10 thousand game objects (a run of the
// orvel-build program, seconds), and resource lookup by path in a table of
// 10 thousand paths (nanoseconds per lookup).
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// WriteLargeManifest divides this by 100 to get the number of roots, so it has to stay a multiple
// of 100 for the total to come out exactly.
constexpr int kGameObjects = 10000;
constexpr int kResourcePaths = 10000;

// 100 roots, each with 99 children carrying a script component: 10,000 game objects.
std::string WriteLargeManifest(const std::string& folder)
{
    const std::string path = folder + "/large.toml";
    // The stream is a local, so it is flushed and closed on return, before BuildLargeManifest
    // starts the tool that reads the file.
    std::ofstream manifest(path);
    manifest
        << "[[assemblies]]\nname = \"Game.dll\"\n[[scripts]]\nclass = \"Mover\"\nnamespace = \"Basics\"\n"
           "assembly = \"Game.dll\"\n"
           "[[scenes]]\npath = \"Assets/Large.scene\"\n";
    for (int root = 0; root < kGameObjects / 100; ++root)
    {
        // The \".0\" after the number makes the first coordinate a float like the other two: root
        // 7 stands at [7.0, 0.0, 0.0].
        manifest << "[[scenes.objects]]\nname = \"Root" << root << "\"\nposition = [" << root
                 << ".0, 0.0, 0.0]\n";
        manifest << "children = [\n";
        for (int child = 0; child < 99; ++child)
            manifest << "  { name = \"Node" << child
                     << "\", scale = [1.0, 2.0, 1.0], components = [{ type = "
                        "\"MonoBehaviour\", script = \"Basics.Mover\" }] },\n";
        manifest << "]\n";
    }
    return path;
}

// The manifest is written once, outside the timing. Each iteration covers a whole run of the tool,
// including the start of the shell and the process.
void BuildLargeManifest(benchmark::State& state)
{
    char pattern[] = "/tmp/orvel-build-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string manifest = WriteLargeManifest(folder);
    // The single quotes keep the shell from splitting paths that contain blanks. Only standard
    // output is dropped, so error messages still reach the console.
    const std::string command = std::string("'") + ORVEL_BUILD_TOOL + "' '" + manifest + "' '" + folder +
                                "/Bundle' --assembly-dir '" + ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("orvel-build failed");
    std::system(("rm -rf '" + folder + "'").c_str());
    state.counters["game_objects"] = kGameObjects;
}

// The library may call a benchmark function several times while it looks for an iteration count.
// The static pointer makes the set-up and the filling of the table happen once.
ResourceManager& GetResources()
{
    static ResourceManager* resources = []
    {
        ExecuteInitializations();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        auto* manager = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Entry 123 becomes prefabs/level23/item123 with id 248. The ids are the even numbers from
        // 2 to 20000, so none is 0 and none repeats.
        for (int i = 0; i < kResourcePaths; ++i)
            manager->AddResource(
                ("prefabs/level" + std::to_string(i % 50) + "/item" + std::to_string(i)).c_str(),
                PPtr<Object>(2 * i + 2));
        return manager;
    }();
    return *resources;
}

// The path as a script would give it, mixed case: the lookup lowers it first.
void ResourceLookupByPath(benchmark::State& state)
{
    ResourceManager& resources = GetResources();
    std::string paths[64];
    // The level and the item must agree for a path to exist. i = 1 gives Prefabs/Level7/Item157,
    // and 157 % 50 is indeed 7. This holds for each i because 10000 is a multiple of 50. The
    // largest product is 63 * 157 = 9891, so the 64 paths are all different.
    for (int i = 0; i < 64; ++i)
        paths[i] = "Prefabs/Level" + std::to_string((i * 157) % 50) + "/Item" +
                   std::to_string((i * 157) % kResourcePaths);
    size_t found = 0, next = 0;
    for (auto _ : state)
    {
        // The mask walks through the 64 prepared paths in turn and works because 64 is a power of
        // two. Building the strings stays outside the timing.
        auto range = resources.GetPathRange(paths[next++ & 63].c_str());
        found += range.first != range.second;
        benchmark::DoNotOptimize(range);
    }
    if (found == 0)
        state.SkipWithError("no path found");
}
} // namespace

// The iteration count is fixed because one build takes seconds, too long for the library to search
// for a count itself.
BENCHMARK(BuildLargeManifest)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ResourceLookupByPath)->Unit(benchmark::kNanosecond);
