// The entry point of the benchmark programs that need nothing but the
// engine's memory layer; a program with set-up of its own defines main itself.
#include "Runtime/Core/Memory/MemoryManager.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    InitializeMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CleanupMemory();
    return 0;
}
