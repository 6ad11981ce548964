// The recording device's cost per call, with its log on and off, against an
// empty virtual call in the same run: the floor later device benchmarks
// subtract. The device is made through the factory hook, as tests make it.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct EmptyCallBase
{
    virtual ~EmptyCallBase() = default;
    virtual void Call(int32_t value) = 0;
};
struct EmptyCall : EmptyCallBase
{
    void Call(int32_t) override {}
};

// Keeps the log from growing without bound; the occasional clear is part of the cost.
constexpr size_t kLogBytesBeforeClear = size_t(1) << 20;

GfxDevice* MakeDevice(int32_t renderer, int32_t, void* log)
{
    RecordingGfxDevice::Options options;
    options.renderer = renderer;
    options.width = 16;
    options.height = 16;
    options.log = static_cast<GfxLogWriter*>(log);
    return OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
}

struct Device
{
    explicit Device(bool logging)
    {
        SetGfxDeviceFactory(&MakeDevice, logging ? &log : nullptr);
        device = CreateBackendGfxDevice(kGfxRendererNone, 0);
        SetGfxDeviceFactory(nullptr, nullptr);
    }
    ~Device() { OrvelDelete(device, kMemGfxDevice); }
    void Trim()
    {
        if (log.GetBytes().size() > kLogBytesBeforeClear)
            log.Clear();
    }

    GfxLogWriter log;
    GfxDevice* device = nullptr;
};

void BM_EmptyVirtualCall(benchmark::State& state)
{
    std::unique_ptr<EmptyCallBase> object = std::make_unique<EmptyCall>();
    EmptyCallBase* call = object.get();
    int32_t value = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(call);
        call->Call(++value);
    }
}
BENCHMARK(BM_EmptyVirtualCall);

// A call with four integers and one with a matrix (16 floats).
void BM_SetViewport(benchmark::State& state)
{
    Device d(state.range(0) != 0);
    GfxDevice* device = d.device;
    int32_t x = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(device);
        device->SetViewport({++x & 7, 0, 16, 16});
        d.Trim();
    }
    state.SetLabel(state.range(0) != 0 ? "logged" : "not logged");
}
BENCHMARK(BM_SetViewport)->Arg(0)->Arg(1);

void BM_SetWorldMatrix(benchmark::State& state)
{
    Device d(state.range(0) != 0);
    GfxDevice* device = d.device;
    Matrix4x4f matrix;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(device);
        matrix.m_Data[12] += 1.0f;
        device->SetWorldMatrix(matrix);
        d.Trim();
    }
    state.SetLabel(state.range(0) != 0 ? "logged" : "not logged");
}
BENCHMARK(BM_SetWorldMatrix)->Arg(0)->Arg(1);

// A bound state object by number.
void BM_SetBlendState(benchmark::State& state)
{
    Device d(state.range(0) != 0);
    GfxDevice* device = d.device;
    GfxBlendState descriptor;
    const DeviceBlendState* states[2] = {device->CreateBlendState(descriptor), nullptr};
    descriptor.renderTargetWriteMask = 0;
    states[1] = device->CreateBlendState(descriptor);
    uint32_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(device);
        device->SetBlendState(states[++i & 1]);
        d.Trim();
    }
    state.SetLabel(state.range(0) != 0 ? "logged" : "not logged");
}
BENCHMARK(BM_SetBlendState)->Arg(0)->Arg(1);
} // namespace
