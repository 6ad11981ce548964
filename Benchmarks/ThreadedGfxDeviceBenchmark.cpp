// The threaded device against the direct one on a recording back end, in
// the same run: a frame of 2,000 draws with state changes and 200 shader
// value blocks, and a 5 MiB texture upload streamed through the ring
// (whole, and the ring's transfer alone) against a memcpy of the same bytes,
// and vertices through the threaded
// dynamic vertex buffer (get, write, release and draw a chunk) against a
// memcpy of the same vertex bytes.
//
// BM_Frame/direct is the back end called on the main thread. BM_Frame/threaded
// is the main thread's cost when the worker replays the frame beside it (a
// frame waits only for the previous frame's present). BM_Frame/serial
// flushes after every frame, so it adds the worker's replay of the frame to
// the main thread's writing: serial minus threaded is the worker's time.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Streams/RingStreamBuffer.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr int32_t kDraws = 2000;
constexpr int32_t kPropertyBlocks = 200;
// Per draw: blend state, world matrix, draw; plus the property blocks and the frame's own four.
constexpr int32_t kCommandsPerFrame = kDraws * 3 + kPropertyBlocks + 4;

GfxDevice* MakeDevice(int32_t renderer, int32_t, void*)
{
    RecordingGfxDevice::Options options;
    options.renderer = renderer;
    options.width = 16;
    options.height = 16;
    return OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
}

enum Mode
{
    kDirect,
    kThreaded,
    kSerial,
};

struct Device
{
    explicit Device(Mode mode)
    {
        SetGfxDeviceFactory(&MakeDevice, nullptr);
        device = CreateGfxDevice(kGfxRendererMetal, mode == kDirect ? kGfxCreateDirect : kGfxCreateThreaded);
        SetGfxDeviceFactory(nullptr, nullptr);
    }
    ~Device() { OrvelDelete(device, kMemGfxDevice); }
    GfxDevice* device = nullptr;
};

struct FrameContent
{
    explicit FrameContent(GfxDevice& device) : sheet(kMemTempAlloc)
    {
        GfxBlendState additive;
        additive.srcBlend = 1;
        additive.dstBlend = 1;
        blends[0] = device.CreateBlendState(GfxBlendState());
        blends[1] = device.CreateBlendState(additive);
        vertices = device.CreateVertexBuffer();
        std::vector<uint8_t> bytes(24 * 4, 1);
        device.UpdateBuffer(vertices, 0, 0, uint32_t(bytes.size()), bytes.data(), 0);
        FastPropertyName tint;
        tint.Init("_Tint");
        FastPropertyName scale;
        scale.Init("_Scale");
        sheet.SetFloat(tint, 0.5f, false);
        sheet.SetVector(scale, Vector4f(1, 2, 3, 4), false);
    }
    const DeviceBlendState* blends[2];
    GfxBuffer* vertices;
    ShaderPropertySheet sheet;
};

void Frame(GfxDevice& device, const FrameContent& content)
{
    device.BeginFrame();
    const GfxVertexStream stream{content.vertices, 24};
    const DrawBuffersRange range{0, 0, 0, 0, 0, 4, 1};
    Matrix4x4f world;
    for (int32_t i = 0; i < kDraws; ++i)
    {
        if (i % (kDraws / kPropertyBlocks) == 0)
            device.SetShaderProperties(content.sheet);
        device.SetBlendState(content.blends[i & 1]);
        world.Get(0, 3) = float(i);
        device.SetWorldMatrix(world);
        device.DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, nullptr);
    }
    device.EndFrame();
    device.PresentFrame();
}

void BM_Frame(benchmark::State& state)
{
    const Mode mode = Mode(state.range(0));
    Device made(mode);
    GfxDevice& device = *made.device;
    FrameContent content(device);
    for (auto _ : state)
    {
        Frame(device, content);
        if (mode == kSerial)
            device.Flush();
    }
    device.Flush();
    device.DeleteBuffer(content.vertices);
    state.counters["commands"] =
        benchmark::Counter(double(state.iterations()) * kCommandsPerFrame,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(mode == kDirect ? "direct" : mode == kThreaded ? "threaded (main thread)" : "serial");
}
BENCHMARK(BM_Frame)->Arg(kDirect)->Arg(kThreaded)->Arg(kSerial)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr int32_t kUploadBytes = 5 * 1024 * 1024;

// The client writes the 5 MiB in marked chunks while the worker reads them
// into its scratch and hands them to the back end.
void BM_StreamedUpload(benchmark::State& state)
{
    Device made(kThreaded);
    GfxDevice& device = *made.device;
    std::vector<uint8_t> pixels(kUploadBytes, 7);
    for (auto _ : state)
    {
        device.UploadTexture2D(TextureID(9), 2, pixels.data(), kUploadBytes, 1280, 1024, kTexFormatRGBA32, 1,
                               0, 0, 0);
        device.Flush();
    }
    device.DeleteTexture(TextureID(9));
    state.SetBytesProcessed(int64_t(state.iterations()) * kUploadBytes);
}
BENCHMARK(BM_StreamedUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ring alone: one thread streams the 5 MiB in marked chunks, another
// reads them into its own 5 MiB, as the client and the worker do without the
// back end's copy of the pixels.
void BM_RingStreamed(benchmark::State& state)
{
    RingStreamBuffer ring;
    ring.Create(RingStreamBuffer::kModeThreaded, 0x800000);
    std::vector<uint8_t> source(kUploadBytes, 7);
    std::vector<uint8_t> destination(kUploadBytes);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> read{0};
    std::thread reader(
        [&]
        {
            // Each round is the size word's value, then the payload; 0 ends.
            for (;;)
            {
                const uint32_t* size = ring.ReadValueType<uint32_t>();
                if (size == nullptr || *size == 0)
                    return;
                ring.ReadStreamingData(destination.data(), *size);
                ring.ReadReleaseData();
                read.fetch_add(1, std::memory_order_release);
            }
        });
    int64_t rounds = 0;
    for (auto _ : state)
    {
        ring.WriteValueType<uint32_t>(kUploadBytes);
        ring.WriteStreamingData(source.data(), kUploadBytes);
        ++rounds;
        while (read.load(std::memory_order_acquire) != rounds)
            std::this_thread::yield();
    }
    ring.WriteValueType<uint32_t>(0);
    ring.WriteSubmitData();
    reader.join();
    state.SetBytesProcessed(int64_t(state.iterations()) * kUploadBytes);
}
BENCHMARK(BM_RingStreamed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyUploadBytes(benchmark::State& state)
{
    std::vector<uint8_t> source(kUploadBytes, 7);
    std::vector<uint8_t> destination(kUploadBytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kUploadBytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kUploadBytes);
}
BENCHMARK(BM_MemcpyUploadBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
constexpr uint32_t kChunkVertices = 1000;
constexpr uint32_t kVertexStride = 24;

void BM_ThreadedDynamicVBO(benchmark::State& state)
{
    Device made(kThreaded);
    GfxDevice& device = *made.device;
    DynamicVBO& vbo = *device.GetDynamicVBO();
    std::vector<uint8_t> vertices(kChunkVertices * kVertexStride, 3);
    int64_t frames = 0;
    for (auto _ : state)
    {
        DynamicVBOChunkHandle handle;
        if (!vbo.GetChunk(kVertexStride, kChunkVertices, 0, kDynamicVBOTriangles, handle))
        {
            state.SkipWithError("no chunk");
            break;
        }
        std::memcpy(handle.vbPtr, vertices.data(), vertices.size());
        vbo.ReleaseChunk(handle, kChunkVertices, 0);
        vbo.DrawChunk(handle, ChannelAssigns(), 1, nullptr, nullptr);
        // A frame boundary now and then keeps the back end's buffer from growing without end.
        if (++frames % 64 == 0)
        {
            device.Flush();
            DynamicVBO::NextFrame();
            device.ResetDynamicVBOFrame(uint16_t(frames));
        }
    }
    device.Flush();
    state.SetItemsProcessed(int64_t(state.iterations()) * kChunkVertices);
    state.SetLabel("vertices/s through client and worker");
}
BENCHMARK(BM_ThreadedDynamicVBO)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same chunks on the back end called directly: what the worker adds is
// the difference.
void BM_DirectDynamicVBO(benchmark::State& state)
{
    Device made(kDirect);
    GfxDevice& device = *made.device;
    DynamicVBO& vbo = *device.GetDynamicVBO();
    std::vector<uint8_t> vertices(kChunkVertices * kVertexStride, 3);
    int64_t frames = 0;
    for (auto _ : state)
    {
        DynamicVBOChunkHandle handle;
        if (!vbo.GetChunk(kVertexStride, kChunkVertices, 0, kDynamicVBOTriangles, handle))
        {
            state.SkipWithError("no chunk");
            break;
        }
        std::memcpy(handle.vbPtr, vertices.data(), vertices.size());
        vbo.ReleaseChunk(handle, kChunkVertices, 0);
        vbo.DrawChunk(handle, ChannelAssigns(), 1, nullptr, nullptr);
        if (++frames % 64 == 0)
        {
            DynamicVBO::NextFrame();
            device.ResetDynamicVBOFrame(uint16_t(frames));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kChunkVertices);
    state.SetLabel("vertices/s on the back end directly");
}
BENCHMARK(BM_DirectDynamicVBO)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MemcpyChunkVertices(benchmark::State& state)
{
    std::vector<uint8_t> source(kChunkVertices * kVertexStride, 3);
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kChunkVertices);
}
BENCHMARK(BM_MemcpyChunkVertices)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
