// The entry point of the benchmark programs that need nothing but the
// engine's memory layer and its start-up lists; a program with set-up of its
// own defines main itself.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Startup/EngineStartupTables.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    InitializeMemory();
    InstallEngineStartupTables();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CleanupMemory();
    return 0;
}
