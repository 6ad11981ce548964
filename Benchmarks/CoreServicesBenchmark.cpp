// The core's hashes in bytes per second on short and long inputs, interned
// names made from common and uncommon text, and a repeated log-once message.
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/InternedString.h"
#include "Runtime/Core/Utilities/MurmurHash2.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Core/Utilities/StringHash.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
std::vector<char> Input(size_t length)
{
    std::vector<char> bytes(length + 1);
    uint32_t seed = 2463534242u;
    for (size_t i = 0; i < length; ++i)
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        bytes[i] = char('a' + seed % 26); // no NUL inside, for the C-string hash
    }
    bytes[length] = '\0';
    return bytes;
}

void Spooky(benchmark::State& state)
{
    const std::vector<char> input = Input(size_t(state.range(0)));
    for (auto _ : state)
    {
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(input.data(), input.size() - 1, &h1, &h2);
        benchmark::DoNotOptimize(h1);
        benchmark::DoNotOptimize(h2);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Murmur2(benchmark::State& state)
{
    const std::vector<char> input = Input(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MurmurHash2(input.data(), input.size() - 1, 0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void CStringHash(benchmark::State& state)
{
    const std::vector<char> input = Input(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(HashCString(input.data()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// "GameObject" is one of the common strings; the uncommon text is made once
// and interned again and again, as names loaded from files are.
void InternCommon(benchmark::State& state)
{
    for (auto _ : state)
    {
        InternedString name("GameObject", kMemString);
        benchmark::DoNotOptimize(name.c_str());
    }
}

void InternUncommon(benchmark::State& state)
{
    const std::string text = "Enemy Spawn Point (Left Wing)";
    for (auto _ : state)
    {
        InternedString name(text.c_str(), kMemString);
        benchmark::DoNotOptimize(name.c_str());
    }
}

void InternCopy(benchmark::State& state)
{
    const InternedString source("Enemy Spawn Point (Left Wing)", kMemString);
    for (auto _ : state)
    {
        InternedString copy(source);
        benchmark::DoNotOptimize(copy.c_str());
    }
}

// After the first call every call finds the message already logged.
void LogOnceRepeated(benchmark::State& state)
{
    LogStringOnce("The texture could not be read; a placeholder is used", kLogModeWarning, 0);
    for (auto _ : state)
        LogStringOnce("The texture could not be read; a placeholder is used", kLogModeWarning, 0);
}
} // namespace

BENCHMARK(Spooky)->Arg(64)->Arg(65536);
BENCHMARK(Murmur2)->Arg(64)->Arg(65536);
BENCHMARK(CStringHash)->Arg(64)->Arg(65536);
BENCHMARK(InternCommon);
BENCHMARK(InternUncommon);
BENCHMARK(InternCopy);
BENCHMARK(LogOnceRepeated);

static int RunBenchmarks(int argc, char** argv)
{
    InitializeMemory();
    ExecuteInitializations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ExecuteCleanup();
    CleanupMemory();
    return 0;
}
[[maybe_unused]] static const bool s_Main = benchmark_files::SetMain(__FILE__, &RunBenchmarks);
