// Dynamic batching of 100 meshes of 24 vertices (position, normal, uv) and
// 36 indices, each under its own matrix, through the recording device
// without a log (Begin, the meshes, End: one frame of the dynamic vertex
// buffer each), against memcpy of the same vertex and index bytes in the
// same run; the vertex transformation alone is measured too, also under
// uniformly scaled matrices, whose normals are made unit again.
//
// A run of 1,000 mesh draws as the render loop hands them to batching (items
// carrying their culling record's mesh), each mesh q separate quads (4q
// vertices with normals, 6q indices; q = 6 is the lit-cubes frame's cube) on
// the recording device: batched where its limit allows ("batching:1"), every
// mesh batched as with no limit ("batching:2", what the limit was measured
// from) and one draw each ("batching:0"), in the same run. "lit:1": the pass
// reads normals and the matrices scale, so batched normals are made unit
// again (the dearest vertex); "lit:0": positions alone under unscaled
// matrices (the cheapest). The pairs show per mesh size whether moving the
// vertices costs less than the draws it saves.
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/TransformBatchVertices.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Renderers/MeshBatching.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kMeshes = 100;
constexpr uint32_t kVertices = 24;
constexpr uint32_t kIndices = 36;
constexpr uint32_t kStride = 32;
constexpr uint32_t kPositionNormalUV = 1u | 2u | 8u;

struct BatchInput
{
    BatchInput() : vertexBytes(kVertices * kStride), indices(kIndices), matrices(kMeshes)
    {
        for (uint32_t i = 0; i < kVertices; ++i)
        {
            const float f = float(i);
            const float vertex[8] = {f, f * 0.5f, -f, 0.0f, 1.0f, 0.0f, f / kVertices, 1.0f - f / kVertices};
            std::memcpy(vertexBytes.data() + i * kStride, vertex, kStride);
        }
        for (uint32_t i = 0; i < kIndices; ++i)
            indices[i] = uint16_t((i * 7) % kVertices);
        for (uint32_t m = 0; m < kMeshes; ++m)
            matrices[m].SetTranslate({float(m), float(m % 10), 2.0f});
        data.layout.channels[0] = {0, 0, 0, 3};
        data.layout.channels[1] = {0, 12, 0, 3};
        data.layout.channels[3] = {0, 24, 0, 2};
        data.streams[0] = {0, kStride};
        data.vertexCount = kVertices;
        data.data = vertexBytes.data();
    }
    std::vector<uint8_t> vertexBytes;
    std::vector<uint16_t> indices;
    std::vector<Matrix4x4f> matrices;
    MeshVertexData data;
};

void SetBatchCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
    state.SetBytesProcessed(state.iterations() * kMeshes * (kVertices * kStride + kIndices * 2));
}

void BM_DynamicBatchMesh(benchmark::State& state)
{
    const BatchInput input;
    RecordingGfxDevice device(RecordingGfxDevice::Options{});
    const ChannelAssigns channels;
    for (auto _ : state)
    {
        device.BeginDynamicBatching(channels, kPositionNormalUV, kStride, nullptr, kMeshes * kVertices,
                                    kMeshes * kIndices, 0);
        for (uint32_t m = 0; m < kMeshes; ++m)
            device.DynamicBatchMesh(input.matrices[m], input.data, 0, kVertices, input.indices.data(),
                                    kIndices, 0);
        device.EndDynamicBatching(0);
        device.ResetDynamicVBOFrame(0);
        DynamicVBO::NextFrame();
    }
    SetBatchCounters(state);
}
BENCHMARK(BM_DynamicBatchMesh);

// Transforms every mesh of the input into plain memory, each pass of the state.
void TransformAll(benchmark::State& state, const BatchInput& input, uint32_t transformType)
{
    std::vector<uint8_t> vertices(kMeshes * kVertices * kStride + 64);
    for (auto _ : state)
    {
        uint8_t* out = vertices.data();
        for (uint32_t m = 0; m < kMeshes; ++m)
            out = TransformBatchVertices(input.matrices[m], input.data, 0, kVertices, kPositionNormalUV,
                                         transformType, out);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}

// The vertex transformation alone, into plain memory: what the batch spends on its arithmetic.
void BM_TransformOnly(benchmark::State& state)
{
    TransformAll(state, BatchInput(), 0);
}
BENCHMARK(BM_TransformOnly);

// The same under uniformly scaled matrices: the normals are made unit again.
void BM_TransformOnlyScaled(benchmark::State& state)
{
    BatchInput input;
    for (uint32_t m = 0; m < kMeshes; ++m)
    {
        Matrix4x4f scale;
        scale.SetScale({0.2f, 0.2f, 0.2f});
        input.matrices[m] = input.matrices[m] * scale;
    }
    TransformAll(state, input, 1);
}
BENCHMARK(BM_TransformOnlyScaled);

void BM_MemcpyBatchMeshes(benchmark::State& state)
{
    const BatchInput input;
    std::vector<uint8_t> vertices(kMeshes * kVertices * kStride);
    std::vector<uint16_t> indices(kMeshes * kIndices);
    for (auto _ : state)
    {
        for (uint32_t m = 0; m < kMeshes; ++m)
        {
            std::memcpy(vertices.data() + m * kVertices * kStride, input.vertexBytes.data(),
                        kVertices * kStride);
            std::memcpy(indices.data() + m * kIndices, input.indices.data(), kIndices * sizeof(uint16_t));
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    SetBatchCounters(state);
}
BENCHMARK(BM_MemcpyBatchMeshes);

constexpr uint32_t kRunItems = 1000;

// q quads facing +z, side by side, each of its own four vertices.
void FillQuads(Mesh& mesh, uint32_t quads)
{
    std::vector<Vector3f> positions, normals;
    std::vector<uint32_t> indices;
    for (uint32_t q = 0; q < quads; ++q)
    {
        const uint32_t first = uint32_t(positions.size());
        for (const Vector3f corner :
             {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)})
        {
            positions.push_back(corner + Vector3f(float(q), 0, 0));
            normals.push_back(Vector3f(0, 0, 1));
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(first + k);
    }
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetNormals(normals.data(), uint32_t(normals.size()));
    mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0);
    mesh.CreateMesh();
}

// The recording device without its vertex-channel limit: batching every
// mesh the batching layer allows, as a device whose draws reach a driver.
class UnlimitedRecordingDevice : public RecordingGfxDevice
{
public:
    UnlimitedRecordingDevice() : RecordingGfxDevice(Options{}) {}
    uint32_t GetDynamicBatchVertexChannelLimit() const override { return UINT32_MAX; }
};

void BM_MeshRun(benchmark::State& state)
{
    UnlimitedRecordingDevice unlimited;
    RecordingGfxDevice limited(RecordingGfxDevice::Options{});
    RecordingGfxDevice& device = state.range(1) == 2 ? unlimited : limited;
    SetGfxDevice(&device);
    {
        auto mesh = std::make_unique<Mesh>();
        FillQuads(*mesh, uint32_t(state.range(0)));
        const bool lit = state.range(2) != 0;
        std::vector<BatchInstance> items(kRunItems);
        for (uint32_t i = 0; i < kRunItems; ++i)
        {
            BatchInstance& item = items[i];
            const float scale = lit ? 0.6f : 1.0f;
            item.matrix.SetTRS(Vector3f(float(i % 40), float(i / 40), 40.0f), Quaternionf::Identity(),
                               Vector3f(scale, scale, scale));
            item.transformType = lit ? 1 : 0;
            item.fromRecord = true;
            item.mesh = mesh.get();
        }
        ChannelAssigns channels;
        channels.Bind(0, 0);
        if (lit)
            channels.Bind(1, 1);
        const bool allowDynamic = state.range(1) != 0;
        int32_t draws = 0;
        for (auto _ : state)
        {
            device.BeginFrame();
            const int32_t before = device.GetFrameStats().GetDrawCalls().calls;
            DrawMeshRenderersBatched(items.data(), kRunItems, channels, allowDynamic, true);
            draws = device.GetFrameStats().GetDrawCalls().calls - before;
            device.EndFrame();
            device.ResetDynamicVBOFrame(0);
            DynamicVBO::NextFrame();
        }
        state.counters["vertices"] = double(mesh->GetVertexCount());
        state.counters["draws"] = draws;
        state.counters["ns_per_item"] =
            benchmark::Counter(double(state.iterations()) * kRunItems,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_MeshRun)
    ->ArgNames({"quads", "batching", "lit"})
    ->ArgsProduct({{1, 2, 3, 4, 6, 12, 25, 75}, {2, 1, 0}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
} // namespace
