// Immediate-mode drawing of batches of 768 vertices, each with a colour and
// one texture coordinate, through the recording device without a log,
// against memcpy of the same 88-byte vertices in the same run. Each batch is
// one frame of the dynamic vertex buffer, so its buffers are reused.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/ImmediateMode.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kVertices = int32_t(kImmediateBatchVertices);

void BM_ImmediateVertexColorTexCoord(benchmark::State& state)
{
    GetGraphicsCaps().useDynamicVBOForImmediate = state.range(0) != 0;
    RecordingGfxDevice device(RecordingGfxDevice::Options{});
    for (auto _ : state)
    {
        device.ImmediateBegin(0, nullptr);
        for (int32_t i = 0; i < kVertices; ++i)
        {
            const float f = float(i);
            device.ImmediateColor(f, 0.5f, 0.25f, 1.0f);
            device.ImmediateTexCoord(0, f, f, 0.0f);
            device.ImmediateVertex(f, f, f);
        }
        device.ImmediateEnd();
        device.ResetDynamicVBOFrame(0);
        DynamicVBO::NextFrame();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
    state.SetBytesProcessed(state.iterations() * kVertices * int64_t(sizeof(ImmediateVertexData)));
    GetGraphicsCaps().useDynamicVBOForImmediate = true;
}
BENCHMARK(BM_ImmediateVertexColorTexCoord)->Arg(1)->Arg(0)->ArgName("dynamicVBO");

void BM_MemcpyImmediateVertices(benchmark::State& state)
{
    std::vector<ImmediateVertexData> source(kVertices);
    std::vector<ImmediateVertexData> destination(kVertices);
    for (int32_t i = 0; i < kVertices; ++i)
        source[size_t(i)] =
            ImmediateVertexData{{float(i), float(i), float(i)}, {}, {float(i), 0.5f, 0.25f, 1}, {}};
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kVertices; ++i)
            std::memcpy(&destination[size_t(i)], &source[size_t(i)], sizeof(ImmediateVertexData));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
    state.SetBytesProcessed(state.iterations() * kVertices * int64_t(sizeof(ImmediateVertexData)));
}
BENCHMARK(BM_MemcpyImmediateVertices);
} // namespace
