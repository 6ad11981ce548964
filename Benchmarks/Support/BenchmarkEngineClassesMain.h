#pragma once

// The body of main for benchmarks that make engine objects: memory, the
// start-up lists and table and every class registered and initialised, then the runs.
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Startup/EngineStartupTables.h"

#include <benchmark/benchmark.h>

inline int RunBenchmarksWithEngineClasses(int argc, char** argv)
{
    InitializeMemory();
    InstallEngineStartupTables();
    ExecuteInitializations();
    InitializeObjectRegistry();
    SetUpObjectClasses();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
