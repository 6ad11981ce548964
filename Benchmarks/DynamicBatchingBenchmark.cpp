// Dynamic batching of 100 meshes of 24 vertices (position, normal, uv) and
// 36 indices, each under its own matrix, through the recording device
// without a log (Begin, the meshes, End: one frame of the dynamic vertex
// buffer each), against memcpy of the same vertex and index bytes in the
// same run; the vertex transformation alone is measured too.
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/TransformBatchVertices.h"

#include <benchmark/benchmark.h>

#include <cstring>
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

// The vertex transformation alone, into plain memory: what the batch spends on its arithmetic.
void BM_TransformOnly(benchmark::State& state)
{
    const BatchInput input;
    std::vector<uint8_t> vertices(kMeshes * kVertices * kStride + 64);
    for (auto _ : state)
    {
        uint8_t* out = vertices.data();
        for (uint32_t m = 0; m < kMeshes; ++m)
            out = TransformBatchVertices(input.matrices[m], input.data, 0, kVertices, kPositionNormalUV, 0,
                                         out);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TransformOnly);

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
} // namespace
