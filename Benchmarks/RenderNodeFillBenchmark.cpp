// Render nodes filled for 10,000 mesh renderers of one small mesh, each
// with its world matrix and bounds up to date (the cost a camera's render
// pays per visible renderer): MeshRenderer::AddAsRenderNode into one queue,
// then the queue's clean-up, on the recording device. Reported per node.
#include "Benchmarks/Support/BenchmarkEngineClassesMain.h"
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Renderers/MeshRenderer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int32_t kRenderers = 10000;

void BM_FillRenderNodes(benchmark::State& state)
{
    RecordingGfxDevice device(RecordingGfxDevice::Options{});
    SetGfxDevice(&device);
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    const Vector3f positions[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetTriangles(indices, 6, 0);
    mesh->CreateMesh();
    std::vector<MeshRenderer*> renderers;
    for (int32_t r = 0; r < kRenderers; ++r)
    {
        auto* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // No material slot: the default material is not part of the fill's cost here.
        renderer->SetMeshID(mesh->GetInstanceID());
        renderers.push_back(renderer);
    }
    RenderNodeQueue queue;
    for (auto _ : state)
    {
        for (MeshRenderer* renderer : renderers)
            renderer->AddAsRenderNode(queue, 0, 0, -1);
        benchmark::DoNotOptimize(queue.GetNode(0));
        queue.Cleanup();
    }
    state.counters["ns_per_node"] = benchmark::Counter(
        double(state.iterations()) * kRenderers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (MeshRenderer* renderer : renderers)
        DestroyObjectInstance(renderer);
    DestroyObjectInstance(mesh);
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_FillRenderNodes)->Unit(benchmark::kMicrosecond);
} // namespace

[[maybe_unused]] static const bool s_Main =
    benchmark_files::SetMain(__FILE__, &RunBenchmarksWithEngineClasses);
