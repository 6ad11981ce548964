#pragma once

// The engine's benchmark files, linked into one program (orvel_benchmarks) that runs each file's
// benchmarks in a process of its own, as when every file was a program: the file's set-up, its
// benchmarks, nothing of the other files'. Every benchmark source of that program is compiled with
// this header included first: BENCHMARK and BENCHMARK_TEMPLATE keep a benchmark under the file
// that declares it, and only that file's process registers it with the library. A file with set-up
// of its own names its entry with SetMain in place of defining main.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace benchmark_files
{
using Main = int (*)(int argc, char** argv);

// Keeps `benchmark` for the file at `path` (the __FILE__ of its declaration); returns it for the
// chained options.
benchmark::internal::Benchmark* Keep(const char* path, benchmark::internal::Benchmark* benchmark);
// A benchmark whose name is made at start-up, kept as Keep keeps one.
benchmark::internal::Benchmark* Add(const char* path, const std::string& name,
                                    std::function<void(benchmark::State&)> run);
// Makes `main` the entry of the file at `path`: it initialises the library and runs the benchmarks
// itself. Without one, a file's entry starts the engine's memory layer around the runs, with the
// engine's start-up lists installed.
bool SetMain(const char* path, Main main);

// The names of the files (their base names: "ArchiveBenchmark"), in order.
std::vector<std::string> Names();
// Registers the benchmarks of file `name` with the library: once per process, in the file's own.
void RegisterFile(const std::string& name);
// The entry of file `name`.
Main MainOf(const std::string& name);
} // namespace benchmark_files

#undef BENCHMARK
#define BENCHMARK(...)                                                                                       \
    BENCHMARK_PRIVATE_DECLARE(_benchmark_) = ::benchmark_files::Keep(                                        \
        __FILE__, new ::benchmark::internal::FunctionBenchmark(#__VA_ARGS__, &__VA_ARGS__))
#undef BENCHMARK_TEMPLATE
#define BENCHMARK_TEMPLATE(n, ...)                                                                           \
    BENCHMARK_PRIVATE_DECLARE(n) = ::benchmark_files::Keep(                                                  \
        __FILE__, new ::benchmark::internal::FunctionBenchmark(#n "<" #__VA_ARGS__ ">", n<__VA_ARGS__>))
