/*
 * Groups benchmarks by the source file that defines them, so that a runner can pick one file's and
 * run them with the main body that file asked for. Keep, Add and SetMain fill a shared table keyed
 * by file name, and the benchmark library learns of nothing until RegisterFile hands it an entry.
 * RegisterFile therefore has to come before the call to the function MainOf returns, since that
 * function runs what is registered.
 */
#include "Benchmarks/Support/BenchmarkFiles.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Startup/EngineStartupTables.h"

#include <map>
#include <memory>
#include <utility>

namespace benchmark_files
{
namespace
{
struct File
{
    std::vector<benchmark::internal::Benchmark*> benchmarks;
    Main main = nullptr;
};

// Filled by the static initialisers of every file, before main; a function's static, so that it
// exists whichever file's initialiser comes first.
std::map<std::string, File>& Files()
{
    static std::map<std::string, File> files;
    return files;
}

// A path such as "Benchmarks/SkinningGPUBenchmark.cpp" gives the key "SkinningGPUBenchmark". A
// missing entry is created empty, and files of the same name in different folders share one.
File& FileAt(const char* path)
{
    std::string name = path;
    name = name.substr(name.find_last_of('/') + 1);
    return Files()[name.substr(0, name.find('.'))];
}

class FunctionObjectBenchmark : public benchmark::internal::Benchmark
{
public:
    FunctionObjectBenchmark(const std::string& name, std::function<void(benchmark::State&)> run)
        : Benchmark(name.c_str()), m_Run(std::move(run))
    {
    }
    void Run(benchmark::State& state) override { m_Run(state); }

private:
    std::function<void(benchmark::State&)> m_Run;
};

int RunWithMemory(int argc, char** argv)
{
    InitializeMemory();
    InstallEngineStartupTables();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CleanupMemory();
    return 0;
}
} // namespace

benchmark::internal::Benchmark* Keep(const char* path, benchmark::internal::Benchmark* benchmark)
{
    FileAt(path).benchmarks.push_back(benchmark);
    return benchmark;
}

benchmark::internal::Benchmark* Add(const char* path, const std::string& name,
                                    std::function<void(benchmark::State&)> run)
{
    return Keep(path, new FunctionObjectBenchmark(name, std::move(run)));
}

// The constant result lets a file make this call from the initialiser of a static variable.
bool SetMain(const char* path, Main main)
{
    FileAt(path).main = main;
    return true;
}

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const auto& [name, file] : Files())
        names.push_back(name);
    return names;
}

// Call it once for a name: a second call would hand the library the same pointers to own again.
void RegisterFile(const std::string& name)
{
    // The library owns what it registers.
    for (benchmark::internal::Benchmark* benchmark : Files()[name].benchmarks)
        benchmark::internal::RegisterBenchmarkInternal(benchmark);
}

Main MainOf(const std::string& name)
{
    Main main = Files()[name].main;
    return main != nullptr ? main : &RunWithMemory;
}
} // namespace benchmark_files
