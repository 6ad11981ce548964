// Sorting the forward pass's opaque entries: ParallelIntroSort against
// std::sort of the same records with the same comparison, 1k, 10k and 100k
// entries, random, equal and sorted. "JobsOff" runs without a job queue (the
// slot jobs run at once on the calling thread), "JobsOn" on the engine's
// workers; both include waiting for the clean-up fence.
//
// The record carries what the opaque ordering reads, in its order: sorting
// key, render queue, first-pass bit, the sort distance's top byte (distance
// sort on), lightmap indices, static-batch key (descending), shader and
// material IDs, pass index, sort distance (descending), renderer order
// (descending), item index. Every iteration sorts a fresh copy of the same
// input; the copy is in both figures.
#include "Runtime/Camera/ParallelIntroSort.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <vector>

namespace
{
struct OpaqueEntry
{
    uint32_t sortingKey;
    int16_t renderQueue;
    bool firstPass;
    uint32_t lightmapIndices;
    int32_t staticBatchKey;
    int32_t shaderID;
    int32_t materialID;
    uint32_t passIndex;
    float sortDistance;
    uint32_t rendererOrder;
    int32_t itemIndex;
};

struct OpaqueEntryLess
{
    bool operator()(const OpaqueEntry& a, const OpaqueEntry& b) const
    {
        if (a.sortingKey != b.sortingKey)
            return a.sortingKey < b.sortingKey;
        if (a.renderQueue != b.renderQueue)
            return a.renderQueue < b.renderQueue;
        if (a.firstPass != b.firstPass)
            return a.firstPass;
        const uint32_t bucketA = std::bit_cast<uint32_t>(a.sortDistance) >> 24;
        const uint32_t bucketB = std::bit_cast<uint32_t>(b.sortDistance) >> 24;
        if (bucketA != bucketB)
            return bucketA < bucketB;
        if (a.lightmapIndices != b.lightmapIndices)
            return a.lightmapIndices < b.lightmapIndices;
        if (a.staticBatchKey != b.staticBatchKey)
            return a.staticBatchKey > b.staticBatchKey;
        if (a.shaderID != b.shaderID)
            return a.shaderID < b.shaderID;
        if (a.materialID != b.materialID)
            return a.materialID < b.materialID;
        if (a.passIndex != b.passIndex)
            return a.passIndex < b.passIndex;
        if (a.sortDistance != b.sortDistance)
            return a.sortDistance > b.sortDistance;
        if (a.rendererOrder != b.rendererOrder)
            return a.rendererOrder > b.rendererOrder;
        return a.itemIndex < b.itemIndex;
    }
};

enum Order
{
    kRandom,
    kEqual,
    kSorted,
};

// A scene-like mix: few queues and shaders, a few dozen materials.
std::vector<OpaqueEntry> MakeEntries(size_t n, Order order)
{
    std::mt19937 random(1234);
    std::vector<OpaqueEntry> entries(n);
    for (size_t i = 0; i < n; ++i)
    {
        OpaqueEntry& e = entries[i];
        e = {0, 2000, true, 0xFFFFFFFFu, 0, 0, 0, 0, -1.0f, 0, 0};
        if (order != kEqual)
        {
            e.renderQueue = int16_t(2000 + random() % 3 * 225);
            e.shaderID = int32_t(random() % 8);
            e.materialID = int32_t(random() % 48);
            e.passIndex = random() % 2;
            e.firstPass = e.passIndex == 0;
            e.sortDistance = -float(random() % 10000) * 0.37f - 0.1f;
            e.rendererOrder = random() % 1000;
            e.itemIndex = int32_t(i);
        }
    }
    if (order == kSorted)
        std::sort(entries.begin(), entries.end(), OpaqueEntryLess{});
    return entries;
}

void Run(benchmark::State& state, bool parallel)
{
    const std::vector<OpaqueEntry> source = MakeEntries(size_t(state.range(0)), Order(state.range(1)));
    std::vector<OpaqueEntry> work(source.size());
    for (auto _ : state)
    {
        std::memcpy(work.data(), source.data(), source.size() * sizeof(OpaqueEntry));
        if (parallel)
        {
            JobFence done = StartParallelSort(work.data(), work.size(), OpaqueEntryLess{});
            SyncFence(done);
        }
        else
        {
            std::sort(work.begin(), work.end(), OpaqueEntryLess{});
        }
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void StdSort(benchmark::State& state)
{
    Run(state, false);
}

void ParallelIntroSortJobsOff(benchmark::State& state)
{
    Run(state, true);
}

void ParallelIntroSortJobsOn(benchmark::State& state)
{
    CreateJobQueue();
    state.counters["workers"] = GetJobQueueThreadCount();
    Run(state, true);
    DestroyJobQueue();
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"n", "order"});
    for (int64_t order : {kRandom, kEqual, kSorted})
        for (int64_t n : {1000, 10000, 100000})
            b->Args({n, order});
    b->Unit(benchmark::kMicrosecond);
}
} // namespace

BENCHMARK(StdSort)->Apply(Sizes);
BENCHMARK(ParallelIntroSortJobsOff)->Apply(Sizes);
BENCHMARK(ParallelIntroSortJobsOn)->Apply(Sizes)->UseRealTime();
