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
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/ParallelIntroSort.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/MeshDrawing.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshBatching.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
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

// The batch renderer's cost on a run: 1,000 batchable mesh nodes (quads of
// 4 vertices, one per node, each under its own matrix) added one by one and
// flushed as one run, against one call of the nodes' batch draw with the
// same entries prepared beforehand, on the recording device without a log
// (dynamic batching: one draw of all the quads). Both include the frame's
// begin and end; "draws" is the frame's draw count.
namespace
{
constexpr int32_t kBatchNodes = 1000;

struct BatchRun
{
    BatchRun() : device(RecordingGfxDevice::Options{})
    {
        SetGfxDevice(&device);
        channels.Bind(0, 0);
        for (int32_t n = 0; n < kBatchNodes; ++n)
        {
            meshes.push_back(std::make_unique<Mesh>());
            const Vector3f corners[] = {Vector3f(-0.1f, -0.1f, 0), Vector3f(-0.1f, 0.1f, 0),
                                        Vector3f(0.1f, 0.1f, 0), Vector3f(0.1f, -0.1f, 0)};
            const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
            meshes.back()->SetVertices(corners, 4);
            meshes.back()->SetTriangles(indices, 6, 0);
            meshes.back()->CreateMesh();

            RenderNode node;
            node.rendererType = kRendererMesh;
            node.worldMatrix.SetTranslate(Vector3f(float(n % 40) * 0.05f, float(n / 40) * 0.05f, 1.0f));
            node.flags = kRenderNodeCanBatch;
            node.draw = &DrawMeshNodeCallback;
            node.batchDraw = &DrawMeshNodesBatched;
            node.rendererDataOffset = queue.AllocateData(sizeof(MeshRenderNodeData));
            MeshRenderNodeData data;
            data.mesh = meshes.back().get();
            std::memcpy(queue.GetData(node.rendererDataOffset), &data, sizeof(data));
            BatchInstance item;
            item.matrix = node.worldMatrix;
            item.nodeIndex = queue.AddRenderNode(node);
            items.push_back(item);
        }
    }
    ~BatchRun()
    {
        queue.Cleanup();
        meshes.clear();
        SetGfxDevice(nullptr);
    }

    template <typename Draw> void Frame(Draw draw)
    {
        device.BeginFrame();
        const int32_t before = device.GetFrameStats().GetDrawCalls().calls;
        draw();
        draws = device.GetFrameStats().GetDrawCalls().calls - before;
        device.EndFrame();
    }

    RecordingGfxDevice device;
    ChannelAssigns channels;
    std::vector<std::unique_ptr<Mesh>> meshes;
    RenderNodeQueue queue;
    std::vector<BatchInstance> items;
    int32_t draws = 0;
};

void BatchRendererRun(benchmark::State& state)
{
    BatchRun run;
    const BatchPass pass{nullptr, &run.channels, BatchPass::kCanBatch};
    for (auto _ : state)
        run.Frame(
            [&]
            {
                BatchRenderer batch(&run.queue);
                for (uint32_t n = 0; n < uint32_t(kBatchNodes); ++n)
                    batch.Add(n, 0, pass);
                batch.Flush();
            });
    state.counters["draws"] = run.draws;
}

void DirectRenderMultiple(benchmark::State& state)
{
    BatchRun run;
    for (auto _ : state)
        run.Frame(
            [&] {
                DrawMeshNodesBatched(run.queue, run.items.data(), uint32_t(run.items.size()), run.channels,
                                     true);
            });
    state.counters["draws"] = run.draws;
}
} // namespace

BENCHMARK(BatchRendererRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectRenderMultiple)->Unit(benchmark::kMicrosecond);
