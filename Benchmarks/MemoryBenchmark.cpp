// Allocate/free pairs of 16-256 bytes: the labelled router against the
// system heap, on one and several threads, and the temporary allocators.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// Must be a power of two, because the loops pick a size with i & (kSizeCount - 1).
constexpr int kSizeCount = 64;

// Sizes are drawn in advance from a fixed seed, so the loops pay only for a table read and every
// allocator sees the same sequence.
struct Sizes
{
    size_t values[kSizeCount];
    Sizes()
    {
        unsigned seed = 12345;
        for (size_t& v : values)
        {
            seed = seed * 1103515245u + 12345u;
            // The remainder is 0 to 240, which gives sizes from 16 to 256 inclusive.
            v = 16 + (seed >> 16) % 241;
        }
    }
};
const Sizes g_Sizes;

// Benchmark threads other than the main one get their temporary allocator
// for the run.
class ThreadScope
{
public:
    ThreadScope()
    {
        TLSAllocator<StackAllocator>* front = GetMemoryManager().GetThreadTempAllocator();
        // Attaches only when a thread temp allocator exists and this thread has no allocator in it
        // yet. A thread that is already set up, such as the main one, is left alone.
        m_Attached = front != nullptr && front->GetThreadAllocator() == nullptr;
        if (m_Attached)
            GetMemoryManager().AttachThread(0);
    }
    // Detaches only what this scope attached, so an allocator that was there before survives it.
    ~ThreadScope()
    {
        if (m_Attached)
            GetMemoryManager().DetachThread();
    }

private:
    bool m_Attached;
};

void SystemMalloc(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
    {
        void* p = malloc(g_Sizes.values[i++ & (kSizeCount - 1)]);
        // Compilers may remove a matching malloc and free whose pointer is never used; letting it
        // escape prevents that.
        benchmark::DoNotOptimize(p);
        free(p);
    }
    state.SetItemsProcessed(state.iterations());
}

template <int32_t Label> void Labelled(benchmark::State& state)
{
    // Declared before the loop so that the thread is attached outside the timing and stays
    // attached until the last block has been freed.
    ThreadScope scope;
    int i = 0;
    for (auto _ : state)
    {
        void* p = ORVEL_MALLOC(Label, g_Sizes.values[i++ & (kSizeCount - 1)]);
        benchmark::DoNotOptimize(p);
        ORVEL_FREE(Label, p);
    }
    state.SetItemsProcessed(state.iterations());
}

void OperatorNew(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
    {
        char* p = new char[g_Sizes.values[i++ & (kSizeCount - 1)]];
        benchmark::DoNotOptimize(p);
        delete[] p;
    }
    state.SetItemsProcessed(state.iterations());
}

// Eight blocks live at once, freed in reverse, as temporaries are used.
void SystemMallocBurst(benchmark::State& state)
{
    void* blocks[8];
    int i = 0;
    for (auto _ : state)
    {
        for (void*& b : blocks)
            b = malloc(g_Sizes.values[i++ & (kSizeCount - 1)]);
        benchmark::DoNotOptimize(blocks);
        // Last allocated, first freed: the order that suits a stack-like allocator. The system
        // heap gets the same order, so the two bursts compare directly.
        for (int k = 7; k >= 0; --k)
            free(blocks[k]);
    }
    // Each iteration makes eight allocate and free pairs, so the rate stays per pair, as in the
    // single-block benchmarks.
    state.SetItemsProcessed(state.iterations() * 8);
}

template <int32_t Label> void LabelledBurst(benchmark::State& state)
{
    ThreadScope scope;
    void* blocks[8];
    int i = 0;
    for (auto _ : state)
    {
        for (void*& b : blocks)
            b = ORVEL_MALLOC(Label, g_Sizes.values[i++ & (kSizeCount - 1)]);
        benchmark::DoNotOptimize(blocks);
        for (int k = 7; k >= 0; --k)
            ORVEL_FREE(Label, blocks[k]);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
} // namespace

// Runs with 1, 2, 4 and 8 threads. Wall-clock time is used so that waiting on contended locks
// shows in the result, which CPU time would hide.
BENCHMARK(SystemMalloc)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(Labelled, kMemDefault)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(Labelled, kMemTexture)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(OperatorNew)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(Labelled, kMemTempAlloc)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(Labelled, kMemTempJobAlloc)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(SystemMallocBurst)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(LabelledBurst, kMemDefault)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(LabelledBurst, kMemTempAlloc)->ThreadRange(1, 8)->UseRealTime();
