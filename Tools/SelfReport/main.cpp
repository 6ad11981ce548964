// The engine's self-report: build facts and the state of the memory and
// thread layers after a short workload.
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Threads/Thread.h"

#include <CLI/CLI.hpp>

namespace
{
constexpr int kWorkerCount = 4;
constexpr int kBlocksPerWorker = 64;
const int32_t kWorkloadLabels[] = {kMemDefault, kMemTexture,   kMemBaseObject,  kMemProfiler,
                                   kMemString,  kMemTempAlloc, kMemTempJobAlloc};

// Allocates a spread of labels and sizes, frees every other block at once
// and hands the rest back to the caller for the report.
struct Workload
{
    // A null entry is a block already freed; labels keeps what each block was allocated with,
    // since the free has to name the same label.
    void* blocks[kBlocksPerWorker] = {};
    int32_t labels[kBlocksPerWorker] = {};
    int seed = 0;

    void Run()
    {
        for (int i = 0; i < kBlocksPerWorker; ++i)
        {
            // The seed shifts where the label cycle starts: with seed 1, block 0 gets kMemTexture
            // and block 6 wraps round to kMemDefault.
            labels[i] = kWorkloadLabels[(i + seed) % (sizeof(kWorkloadLabels) / sizeof(kWorkloadLabels[0]))];
            // Sizes run from 16 bytes (block 0, seed 0) to 2391 (block 63, seed 4: 2331 + 44 +
            // 16).
            size_t size = size_t(16 + ((i * 37 + seed * 11) % 4000));
            blocks[i] = ORVEL_MALLOC(labels[i], size);
        }
        for (int i = 1; i < kBlocksPerWorker; i += 2)
        {
            // Temporary blocks are skipped even at odd places, such as block 5 with seed 0; they
            // wait for FreeTemporaries or FreeAll.
            if (labels[i] != kMemTempAlloc)
            {
                ORVEL_FREE(labels[i], blocks[i]);
                blocks[i] = nullptr;
            }
        }
    }

    // Temporary blocks stay with their thread; the rest may go anywhere.
    void FreeTemporaries()
    {
        for (int i = 0; i < kBlocksPerWorker; ++i)
        {
            if (blocks[i] != nullptr && labels[i] == kMemTempAlloc)
            {
                ORVEL_FREE(labels[i], blocks[i]);
                blocks[i] = nullptr;
            }
        }
    }

    void FreeAll()
    {
        // Entries freed earlier are passed on as null, so ORVEL_FREE has to accept null.
        for (int i = 0; i < kBlocksPerWorker; ++i)
            ORVEL_FREE(labels[i], blocks[i]);
    }
};

void* RunWorkload(void* data)
{
    Workload* workload = static_cast<Workload*>(data);
    // Both steps run on the worker, so its temporary blocks are gone before the thread ends; the
    // even blocks with other labels stay for the main thread to report and free.
    workload->Run();
    workload->FreeTemporaries();
    return nullptr;
}

void PrintAllocator(const BaseAllocator* a)
{
    ConsolePrintf("  %-18s used %10llu  peak %10llu  reserved %10llu  overhead %8llu  blocks %6u\n",
                  a->GetName(), (unsigned long long)a->GetUsedBytes(),
                  (unsigned long long)a->GetPeakUsedBytes(), (unsigned long long)a->GetReservedBytes(),
                  (unsigned long long)a->GetOverheadBytes(), a->GetAllocationCount());
}
} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Prints the engine's build facts and the state of its memory and thread layers after a "
                 "short workload.",
                 "orvel-selfreport"};
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        // --help exits 0; every other parse error is bad usage.
        return app.exit(error) == 0 ? 0 : 2;
    }
    // Comes after parsing, so --help and bad usage return without starting the memory layer.
    InitializeMemory();
    ConsolePrintf("Orvel %s self-report\n", ORVEL_VERSION_STRING);
#ifdef NDEBUG
    const char* build = "optimised";
#else
    const char* build = "debug";
#endif
    ConsolePrintf("Build: %s, compiler %s\n", build, __VERSION__);

    Workload mainWorkload;
    mainWorkload.Run();
    Workload workloads[kWorkerCount];
    Thread threads[kWorkerCount];
    for (int i = 0; i < kWorkerCount; ++i)
    {
        // Seeds 1 to 4; the main workload keeps seed 0, so no two workloads have the same mix of
        // labels and sizes.
        workloads[i].seed = i + 1;
        threads[i].SetName("SelfReport");
        threads[i].Run(&RunWorkload, &workloads[i]);
    }
    // The workers write into workloads, so all must have ended before the report and before
    // FreeAll reads those arrays.
    for (Thread& thread : threads)
        thread.WaitForExit(false);

    MemoryManager& manager = GetMemoryManager();
    ConsolePrintf("Memory after a workload on the main thread and %d threads:\n", kWorkerCount);
    // Printed while the kept blocks are still allocated, so the figures show a heap in use.
    for (int32_t i = 0; i < manager.GetAllocatorCount(); ++i)
        PrintAllocator(manager.GetRegisteredAllocator(i));
    PrintAllocator(manager.GetThreadTempAllocator());
    PrintAllocator(manager.GetFallbackAllocator());

    // The main thread frees its own temporaries here; the workers' remaining blocks are freed from
    // a thread other than their own. Both must happen before CleanupMemory.
    mainWorkload.FreeAll();
    for (Workload& workload : workloads)
        workload.FreeAll();
    manager.FrameMaintenance(true);
    CleanupMemory();
    return 0;
}
