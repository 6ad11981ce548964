// A run of 1,000 small meshes (quads of 4 vertices, one sub-mesh each, each
// under its own matrix) drawn directly on the OpenGL ES device on Mesa's
// software rasteriser, through the batch-draw call of mesh render nodes:
// with dynamic batching allowed (the quads moved into one dynamic buffer,
// one draw) against one draw per renderer, in the same run. Then one
// combined mesh of 1,000 quads drawn as a static batch (one draw of 1,000
// ranges) against one draw per renderer. Each frame ends with glFinish;
// "draws" counts the frame's device draw calls, "us_per_frame" its time.
#include "Benchmarks/Support/BenchmarkGLESDevice.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Renderers/MeshBatching.h"
#include "Runtime/Renderers/MeshDrawing.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kSize = 64;
constexpr int32_t kRenderers = 1000;

// A quad at x offset per sub-mesh, back to back.
void FillQuads(Mesh& mesh, int32_t quads)
{
    std::vector<Vector3f> positions;
    for (int32_t q = 0; q < quads; ++q)
    {
        const float x = float(q % 17) * 0.01f;
        for (const Vector3f corner : {Vector3f(-0.1f, -0.1f, 0), Vector3f(-0.1f, 0.1f, 0),
                                      Vector3f(0.1f, 0.1f, 0), Vector3f(0.1f, -0.1f, 0)})
            positions.push_back(corner + Vector3f(x, 0, 0));
    }
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetSubMeshCount(uint32_t(quads));
    for (int32_t q = 0; q < quads; ++q)
    {
        const uint32_t b = uint32_t(q) * 4, indices[] = {b, b + 1, b + 2, b, b + 2, b + 3};
        mesh.SetTriangles(indices, 6, uint32_t(q));
    }
    mesh.CreateMesh();
}

struct BatchScene : BenchmarkGLESDevice
{
    BatchScene() : BenchmarkGLESDevice("Bench/Batch") {}

    // One node per renderer over the meshes (one mesh each, or one shared
    // combined mesh whose sub-mesh i the renderer i draws).
    void MakeNodes(const std::vector<const Mesh*>& meshes, uint32_t staticBatchID, bool subMeshPerRenderer)
    {
        queue.Cleanup();
        items.clear();
        for (int32_t r = 0; r < kRenderers; ++r)
        {
            RenderNode node;
            node.rendererType = kRendererMesh;
            node.worldMatrix = BenchmarkWorldOf(r);
            node.staticBatchMeshID = staticBatchID;
            node.draw = &DrawMeshNodeCallback;
            node.batchDraw = &DrawMeshNodesBatched;
            node.rendererDataOffset = queue.AllocateData(sizeof(MeshRenderNodeData));
            MeshRenderNodeData data;
            data.mesh = meshes[size_t(r) % meshes.size()];
            std::memcpy(queue.GetData(node.rendererDataOffset), &data, sizeof(data));
            BatchInstance item;
            item.matrix = node.worldMatrix;
            item.nodeIndex = queue.AddRenderNode(node);
            item.subMesh = subMeshPerRenderer ? r : 0;
            items.push_back(item);
        }
    }

    void Frame(bool allowDynamic)
    {
        device->BeginFrame();
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        BindProgram();
        const int32_t before = device->GetFrameStats().GetDrawCalls().calls;
        DrawMeshNodesBatched(queue, items.data(), uint32_t(items.size()), *record.GetChannelAssigns(),
                             allowDynamic);
        draws = device->GetFrameStats().GetDrawCalls().calls - before;
        device->EndFrame();
        glFinish();
    }

    RenderNodeQueue queue;
    std::vector<BatchInstance> items;
    int32_t draws = 0;
};

void RunFrames(benchmark::State& state, BatchScene& scene, bool allowDynamic)
{
    for (auto _ : state)
        scene.Frame(allowDynamic);
    state.counters["draws"] = scene.draws;
    state.counters["us_per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SmallMeshes(benchmark::State& state)
{
    BatchScene scene;
    if (!scene.Start(kSize, kBenchmarkFlatProgram, 0))
    {
        state.SkipWithError("no OpenGL ES device or program");
        return;
    }
    SetGfxDevice(scene.device.get());
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<const Mesh*> pointers;
    for (int32_t r = 0; r < kRenderers; ++r)
    {
        meshes.push_back(std::make_unique<Mesh>());
        FillQuads(*meshes.back(), 1);
        pointers.push_back(meshes.back().get());
    }
    scene.MakeNodes(pointers, 0, false);
    RunFrames(state, scene, state.range(0) != 0);
    scene.queue.Cleanup();
    meshes.clear();
    SetGfxDevice(nullptr);
}
// 1: dynamic batching; 0: one draw per renderer.
BENCHMARK(BM_SmallMeshes)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CombinedMesh(benchmark::State& state)
{
    BatchScene scene;
    if (!scene.Start(kSize, kBenchmarkFlatProgram, 0))
    {
        state.SkipWithError("no OpenGL ES device or program");
        return;
    }
    SetGfxDevice(scene.device.get());
    auto combined = std::make_unique<Mesh>();
    FillQuads(*combined, kRenderers);
    // 1: statically batched (the renderers name the combined mesh); 0: one draw each.
    scene.MakeNodes({combined.get()}, state.range(0) != 0 ? 1 : 0, true);
    RunFrames(state, scene, false);
    scene.queue.Cleanup();
    combined.reset();
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_CombinedMesh)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
