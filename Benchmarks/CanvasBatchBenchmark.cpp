// Canvas batching: a rebatch of 10,000 quad elements with the job chain on
// workers and on one thread, beside a plain loop that transforms, colours and
// copies the same vertices and indices into one buffer; the overlap grid on
// disjoint and overlapping layouts; draw calls per 1,000 elements.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GUI/CanvasBatchBuilder.h"
#include "Runtime/GUI/CanvasBatchData.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kElements = 10000;

// One quad mesh, two materials and a list of entries that all share them. Layout can rewrite the
// entries as often as needed, while the mesh, materials and device stay for the life of the scene.
struct CanvasBenchScene
{
    std::unique_ptr<Mesh> quad;
    SharedMeshData* data = nullptr;
    Orvel::Material* materials[2] = {};
    std::vector<UI::CanvasRenderEntry> entries;
    RecordingGfxDevice device{RecordingGfxDevice::Options{}};

    // The engine classes are started before the first mesh or material is created, and the device
    // is installed before the quad is filled.
    CanvasBenchScene()
    {
        StartEngineClasses();
        UI::InitializeCanvasPropertyNames();
        SetGfxDevice(&device);
        quad = std::make_unique<Mesh>();
        const Vector3f positions[4] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
        const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
        quad->SetVertices(positions, 4);
        quad->SetTriangles(indices, 6, 0);
        data = quad->AcquireSharedMeshData();
        for (Orvel::Material*& material : materials)
            material = Orvel::Material::CreateMaterialObject();
    }

    // Disjoint: a grid of 12-unit steps; overlapping: every element over its neighbours.
    void Layout(bool overlapping)
    {
        // The old entries let go of the mesh data before assign overwrites them. On the first call
        // the list is empty and this does nothing.
        for (UI::CanvasRenderEntry& entry : entries)
            entry.SetMeshData(nullptr);
        entries.assign(kElements, UI::CanvasRenderEntry());
        // A quad is 10 units wide, so a step of 12 leaves a gap of 2 between neighbours, while a
        // step of 5 covers half of the next element in the row and in the column.
        const float step = overlapping ? 5.0f : 12.0f;
        for (int i = 0; i < kElements; ++i)
        {
            UI::CanvasRenderEntry& entry = entries[size_t(i)];
            entry.SetMeshData(data);
            entry.subMeshCount = 1;
            entry.subMeshes[0] = data->subMeshes[0];
            // The material changes every 50 elements, so a row of 100 has one half in each:
            // elements 0 to 49 use the first, 50 to 99 the second, 100 to 149 the first again.
            entry.materials[0] = materials[(i / 50) % 2]->GetInstanceID();
            entry.entryIndex = i;
            entry.matrix.SetTranslate(Vector3f(float(i % 100) * step, float(i / 100) * step, 0.0f));
            entry.localBounds = MinMaxAABB{{0, 0, 0}, {10, 10, 0}};
            entry.color = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
            // Comes last, after the matrix and the local bounds it works from. GridDepth later
            // copies the resulting bounds out of the entries.
            entry.UpdateCanvasBounds();
        }
    }
};

// Built on the first call and kept, so the engine starts once however many benchmarks run. Each
// benchmark calls Layout before use, since the entries hold whatever the previous one left.
CanvasBenchScene& Scene()
{
    static CanvasBenchScene scene;
    return scene;
}

void Rebatch(benchmark::State& state)
{
    CanvasBenchScene& scene = Scene();
    scene.Layout(state.range(0) != 0);
    UI::CanvasBatchData batches;
    for (auto _ : state)
    {
        // The capacities follow from the quad: 4 vertices and 6 indices per element, 40,000 and
        // 60,000 in all. EndJobs waits for the scheduled work inside the timed region; without it
        // only the scheduling would be measured.
        batches.Schedule(scene.entries.data(), kElements, kElements * 4, kElements * 6, true, 1.0f);
        batches.EndJobs();
    }
    state.counters["drawCallsPer1000"] = double(batches.GetUsedDrawCalls()) * 1000.0 / kElements;
    state.SetItemsProcessed(state.iterations() * kElements);
}

// Creates no job queue, which is the whole difference from RebatchJobs.
void RebatchOneThread(benchmark::State& state)
{
    Rebatch(state);
}

void RebatchJobs(benchmark::State& state)
{
    // The queue exists only for this run. It is destroyed afterwards so that the single-threaded
    // benchmark, which follows in the same process, does not find workers.
    CreateJobQueue();
    state.counters["workers"] = GetJobQueueThreadCount();
    Rebatch(state);
    DestroyJobQueue();
}

// The floor: every vertex transformed, coloured and copied, every index offset, into one buffer.
void PlainLoop(benchmark::State& state)
{
    CanvasBenchScene& scene = Scene();
    scene.Layout(false);
    std::vector<uint8_t> vertices(size_t(kElements) * 4 * UI::kCanvasVertexStride);
    std::vector<uint16_t> indices(size_t(kElements) * 6);
    const MeshVertexData view = scene.data->vertexData.MakeView();
    const uint16_t* source = reinterpret_cast<const uint16_t*>(scene.data->indexBuffer.data());
    for (auto _ : state)
    {
        for (int e = 0; e < kElements; ++e)
        {
            const UI::CanvasRenderEntry& entry = scene.entries[size_t(e)];
            const ColorRGBA32 color = ColorRGBA32::FromFloatColor(entry.color);
            for (uint32_t v = 0; v < 4; ++v)
            {
                Vector3f p;
                std::memcpy(&p, view.GetChannelPointer(0, v), sizeof(p));
                const Vector3f world = entry.matrix.MultiplyPoint3(p);
                // Each vertex fills 60 bytes: position at 0, zeros from 12, colour at 24, zeros
                // from 28. The zeros are written too, so that the loop touches as much memory as a
                // full canvas vertex.
                uint8_t* out = &vertices[(size_t(e) * 4 + v) * UI::kCanvasVertexStride];
                std::memcpy(out, &world, 12);
                std::memset(out + 12, 0, 12);
                std::memcpy(out + 24, &color, 4);
                std::memset(out + 28, 0, 32);
            }
            // Indices are offset by the element's first vertex: element 2 turns 0, 1, 2 into 8, 9,
            // 10. The remainder keeps the offset within 16 bits; with 10,000 elements the largest
            // offset is 39,996, so it changes nothing here.
            for (int i = 0; i < 6; ++i)
                indices[size_t(e) * 6 + size_t(i)] = uint16_t(source[i] + (e * 4) % 65536);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void GridDepth(benchmark::State& state)
{
    CanvasBenchScene& scene = Scene();
    scene.Layout(state.range(0) != 0);
    // The records are copied from the entries before timing starts, so the loop measures the grid
    // alone.
    std::vector<UI::CanvasBatchRecord> records(kElements);
    for (int i = 0; i < kElements; ++i)
    {
        UI::CanvasBatchRecord& record = records[size_t(i)];
        const UI::CanvasRenderEntry& entry = scene.entries[size_t(i)];
        record.material = entry.materials[0];
        record.canvasBounds = entry.canvasBounds;
        std::memcpy(record.overlapMin, entry.overlapMin, sizeof(record.overlapMin));
        std::memcpy(record.overlapMax, entry.overlapMax, sizeof(record.overlapMax));
    }
    for (auto _ : state)
    {
        // A new grid per iteration, so each pass starts without the elements of the one before.
        UI::CanvasOverlapGrid grid;
        int32_t depth = 0;
        for (const UI::CanvasBatchRecord& record : records)
            grid.Depth(record, depth);
        benchmark::DoNotOptimize(depth);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
} // namespace

// Argument: 0 disjoint, 1 overlapping.
BENCHMARK(RebatchJobs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is reported for the rebatches because work done on other threads would not show in the
// calling thread's CPU time. The plain loop uses it too, to stay comparable.
BENCHMARK(RebatchOneThread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GridDepth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
